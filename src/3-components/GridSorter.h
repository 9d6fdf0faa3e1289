#pragma once

#include <QStringView>
#include <Qt>
#include <vector>

class CellStore;

// Works out the order of a grid's rows by one column. A column whose filled
// cells are all numbers sorts by value, one whose filled cells are all dates
// by date; any other column sorts as Chinese text, in pinyin order. Empty
// cells come first in ascending order. Equal cells keep their order.
class GridSorter
{
public:
    enum class Kind
    {
        Text,
        Number,
        Date
    };

    static Kind columnKind(const CellStore& cells, int column);
    // order[i] is the row that is to become row i.
    static std::vector<int> order(const CellStore& cells, int column, Qt::SortOrder direction);

    // A number such as "12", "-3.5" or "+7"; nothing else.
    static bool parseNumber(QStringView text, double* value);
    // "2024-03-05", "2024/3/5", "2024.3.5" or "2024年3月5日", optionally with a
    // time of day "8:05" or "08:05:09"; the value orders dates and times.
    static bool parseDate(QStringView text, qint64* value);
};
