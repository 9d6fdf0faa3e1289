#pragma once

#include <QStringList>
#include <QStringView>
#include <Qt>
#include <vector>

// The rows a GridModel shows, counted from 0: held in memory (MemoryGridRows)
// or read by key as they are shown (KeyedGridRows). The model keeps the
// captions and hidden columns and tells the views; the rows only store.
class GridRows
{
public:
    virtual ~GridRows() = default;

    virtual int count() const = 0;
    // Valid until the rows next change (or, read by key, until another row
    // is read).
    virtual QStringView cell(int row, int column) const = 0;
    // Writes texts into one row from firstColumn on; texts past the last
    // column are dropped.
    virtual void setTexts(int row, int firstColumn, const QStringList& texts) = 0;
    virtual void insertEmpty(int row, int count) = 0;
    virtual void remove(int row, int count) = 0;
    // Cells that still fit keep their texts; new ones are empty.
    virtual void setColumnCount(int columns) = 0;
    // The rows' new order by one column: entry i is the row that goes to
    // place i. Empty when they cannot be ordered (nothing moves then).
    virtual std::vector<int> sortedOrder(int column, Qt::SortOrder order) = 0;
    virtual void reorder(const std::vector<int>& order) = 0;
};
