/*
 * Turns the texts of one grid column into sort keys and returns the row order they give, leaving
 * the cells themselves where they are. A first pass decides whether every filled cell is a number
 * or every one a date. A second pass parses each cell again into a double or an integer key, or
 * into a collation key when the column is plain text. The parsers are strict because a single cell
 * they refuse moves the whole column to another kind of sorting.
 */
#include "3-components/GridSorter.h"

#include "3-components/CellStore.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

// Sorts row numbers, not keys, so entry i of the result is the row that goes to place i.
// Descending order swaps the operands of the comparison; reversing an ascending result would also
// reverse rows with equal keys. Keys 5, 9, 5 give 0, 2, 1 ascending and 1, 0, 2 descending.
template <typename Key>
std::vector<int> stableOrder(const std::vector<Key>& keys, Qt::SortOrder direction)
{
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    if (direction == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[b] < keys[a]; });
    return order;
}

// Reads digits at pos; false when there are none or more than maxDigits.
bool readNumber(QStringView text, qsizetype& pos, int maxDigits, int* value)
{
    int v = 0;
    int digits = 0;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        // Stops at the first digit too many, with pos already moved, so a caller must give up on
        // the whole text after a false.
        if (++digits > maxDigits)
            return false;
        v = v * 10 + (text[pos].unicode() - '0');
        ++pos;
    }
    *value = v;
    return digits > 0;
}

// Consumes one character if it is in the allowed set; otherwise pos stays, which lets parseDate
// test for optional parts.
bool readChar(QStringView text, qsizetype& pos, QStringView allowed)
{
    if (pos < text.size() && allowed.contains(text[pos])) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

bool GridSorter::parseNumber(QStringView text, double* value)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    // Only plain decimal numbers: no "inf", "nan", hexadecimal or exponents.
    // Read by hand: this runs for every cell of a column on each sort.
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    // For "-3.5" whole goes 3, then 3 + 5 * 0.1, and the sign is applied last. The sum is kept in
    // long double and rounded to double once at the end.
    long double whole = 0;
    long double scale = 1;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits = true;
            if (point) {
                scale /= 10;
                whole += (c - u'0') * scale;
            } else {
                whole = whole * 10 + (c - u'0');
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A sign or point alone, such as "-" or ".", is no number, while ".5" and "5." are.
    if (!digits)
        return false;
    if (value)
        *value = double(negative ? -whole : whole);
    return true;
}

bool GridSorter::parseDate(QStringView text, qint64* value)
{
    text = text.trimmed();
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The year must have exactly four digits: "24-3-5" stops with pos at 2 and is refused.
    if (!readNumber(text, pos, 4, &year) || pos != 4)
        return false;
    const bool chinese = pos < text.size() && text[pos] == u'年';
    if (!readChar(text, pos, u"-/.年") || !readNumber(text, pos, 2, &month))
        return false;
    // A year followed by 年 demands 月 and 日 as well; the other separators may be mixed, as in
    // "2024-3/5".
    if (!readChar(text, pos, chinese ? u"月" : u"-/.") || !readNumber(text, pos, 2, &day))
        return false;
    if (chinese && !readChar(text, pos, u"日"))
        return false;
    if (!QDate::isValid(year, month, day))
        return false;
    if (pos < text.size()) {
        if (!readChar(text, pos, u" T") || !readNumber(text, pos, 2, &hour) ||
            !readChar(text, pos, u":") || !readNumber(text, pos, 2, &minute))
            return false;
        if (readChar(text, pos, u":") && !readNumber(text, pos, 2, &second))
            return false;
        // Anything left after the time makes the text no date.
        if (pos != text.size() || hour > 23 || minute > 59 || second > 59)
            return false;
    }
    // Two decimal places for each part after the year, so that comparing integers compares dates:
    // "2024-03-05 8:05" becomes 20240305080500. That needs 64 bits.
    if (value)
        *value = ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 +
                 second;
    return true;
}

GridSorter::Kind GridSorter::columnKind(const CellStore& cells, int column)
{
    bool numbers = true;
    bool dates = true;
    bool anyFilled = false;
    // Ends as soon as both kinds are ruled out, so a text column usually costs few cells. No text
    // passes as both kinds, since a date has two separators and a number at most one point.
    for (int r = 0; r < cells.rowCount() && (numbers || dates); ++r) {
        const QStringView text = cells.text(r, column);
        if (text.trimmed().isEmpty())
            continue;
        anyFilled = true;
        numbers = numbers && parseNumber(text, nullptr);
        dates = dates && parseDate(text, nullptr);
    }
    if (!anyFilled)
        return Kind::Text;
    if (numbers)
        return Kind::Number;
    return dates ? Kind::Date : Kind::Text;
}

std::vector<int> GridSorter::order(const CellStore& cells, int column, Qt::SortOrder direction)
{
    const int rows = cells.rowCount();
    switch (columnKind(cells, column)) {
    case Kind::Number: {
        // A parser leaves its key alone when it fails, so empty cells keep minus infinity here,
        // and -1 for dates, and come before the filled ones in ascending order.
        std::vector<double> keys(rows, -std::numeric_limits<double>::infinity());
        for (int r = 0; r < rows; ++r)
            parseNumber(cells.text(r, column), &keys[r]);
        return stableOrder(keys, direction);
    }
    case Kind::Date: {
        std::vector<qint64> keys(rows, -1);
        for (int r = 0; r < rows; ++r)
            parseDate(cells.text(r, column), &keys[r]);
        return stableOrder(keys, direction);
    }
    case Kind::Text:
        break;
    }
    // Sort keys are made once per cell; comparing them is a byte comparison,
    // far cheaper than collating the texts again at every comparison.
    // Opening the Chinese collation is slow; one collator serves every sort.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        // Digits within texts compare by value, so "A2" comes before "A10".
        c.setNumericMode(true);
        return c;
    }();
    std::vector<QCollatorSortKey> keys;
    // Filled by push_back, as QCollatorSortKey has no default constructor to size the vector with.
    keys.reserve(rows);
    for (int r = 0; r < rows; ++r)
        keys.push_back(collator.sortKey(cells.text(r, column).toString()));
    std::vector<int> result(rows);
    for (int r = 0; r < rows; ++r)
        result[r] = r;
    const auto less = [&](int a, int b) { return keys[a].compare(keys[b]) < 0; };
    if (direction == Qt::AscendingOrder)
        std::stable_sort(result.begin(), result.end(), less);
    else
        std::stable_sort(result.begin(), result.end(), [&](int a, int b) { return less(b, a); });
    return result;
}
