/*
 * Keeps all cell texts in one character buffer, with a table of slices, row after row, saying
 * where each text lies. Texts that don't fit their old place are appended, and dropped ones stay
 * in the buffer as waste. Whoever drops or shortens a slice must add the lost length to m_unused,
 * since compactIfWasteful() decides by that count when to rebuild the buffer and sizes the new one
 * from it. A rebuild or a growing buffer moves the characters, which ends the life of views handed
 * out earlier.
 */
#include "3-components/CellStore.h"

#include <QStringConverter>
#include <QStringList>
#include <algorithm>

void CellStore::resize(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    // With the same width each cell keeps its index and the table can be cut or extended at its
    // end. Another width shifts the cells, so they are moved one by one: cell (1, 0) is at 3 with
    // three columns, at 4 with four.
    if (columns == m_columns) {
        for (int r = rows; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                m_unused += m_cells[index(r, c)].length;
        m_cells.resize(qsizetype(rows) * columns);
    } else {
        QList<Slice> cells(qsizetype(rows) * columns);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c) {
                const Slice s = m_cells[index(r, c)];
                if (r < rows && c < columns)
                    cells[size_t(r) * columns + c] = s;
                else
                    m_unused += s.length;
            }
        m_cells = std::move(cells);
    }
    m_rows = rows;
    m_columns = columns;
    compactIfWasteful();
}

void CellStore::clear()
{
    m_chars.clear();
    m_cells.clear();
    m_rows = m_columns = 0;
    m_unused = 0;
}

void CellStore::restart(int columns)
{
    // resize(0) keeps the allocated memory, which clear() would release.
    m_chars.resize(0);
    m_cells.resize(0);
    m_rows = 0;
    m_columns = std::max(columns, 0);
    m_unused = 0;
}

void CellStore::clearTexts()
{
    m_chars.clear();
    std::fill(m_cells.begin(), m_cells.end(), Slice{});
    m_unused = 0;
}

// Only appends; accounting for the slice the cell had before is left to the caller.
CellStore::Slice CellStore::store(QStringView text)
{
    Slice s;
    s.start = quint32(m_chars.size());
    s.length = quint32(text.size());
    m_chars.append(text);
    return s;
}

void CellStore::setText(int row, int column, QStringView text)
{
    Slice& cell = m_cells[index(row, column)];
    // A text taken from this store would move when the buffer grows.
    const bool fromHere = !m_chars.isEmpty() && text.data() >= m_chars.constData() &&
                          text.data() < m_chars.constData() + m_chars.size();
    // The copy lies outside the buffer, so the nested call takes the normal path and ends there.
    if (fromHere) {
        const QString copy = text.toString();
        setText(row, column, copy);
        return;
    }
    // Overwrites in place: "hi" over "hello" uses two of the five characters and adds three to
    // m_unused. The cell's length is then 2, so a later longer text is appended even if it would
    // fit the old five.
    if (text.size() <= qsizetype(cell.length)) {
        std::copy(text.begin(), text.end(), m_chars.data() + cell.start);
        m_unused += cell.length - text.size();
        cell.length = quint32(text.size());
        return;
    }
    m_unused += cell.length;
    cell = store(text);
    compactIfWasteful();
}

void CellStore::setTextUtf8(int row, int column, QByteArrayView utf8)
{
    Slice& cell = m_cells[index(row, column)];
    const quint32 old = cell.length;
    // The old text counts as waste even when the new one is shorter, because this method appends
    // without trying to reuse the place.
    m_unused += old;
    // Stateless: every cell is decoded on its own; a leading BOM is text.
    static thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                               QStringConverter::Flag::Stateless |
                                                   QStringConverter::Flag::ConvertInitialBom);
    // UTF-16 never needs more code units than UTF-8 has bytes.
    const qsizetype start = m_chars.size();
    m_chars.resize(start + decoder.requiredSpace(utf8.size()));
    QChar* const begin = m_chars.data() + start;
    const QChar* const end = decoder.appendToBuffer(begin, utf8);
    m_chars.truncate(start + (end - begin));
    cell.start = quint32(start);
    cell.length = quint32(end - begin);
    // Filling an empty cell makes no waste, so reading rows into a fresh store skips the check.
    if (old > 0)
        compactIfWasteful();
}

int CellStore::appendEmptyRow()
{
    m_cells.resize(m_cells.size() + m_columns);
    return m_rows++;
}

void CellStore::appendRow(const QStringList& texts)
{
    m_cells.resize(m_cells.size() + m_columns);
    const int row = m_rows++;
    // Texts beyond the last column are ignored.
    for (int c = 0; c < m_columns && c < texts.size(); ++c)
        m_cells[index(row, c)] = store(texts.at(c));
}

void CellStore::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    // A row equal to m_rows is valid and adds the rows at the end.
    m_cells.insert(qsizetype(index(row, 0)), qsizetype(count) * m_columns, Slice{});
    m_rows += count;
}

void CellStore::removeRows(int row, int count)
{
    if (count <= 0)
        return;
    // The lengths must be summed before the erase, which discards the slices. The caller keeps row
    // + count within m_rows.
    for (auto it = m_cells.begin() + index(row, 0); it != m_cells.begin() + index(row + count, 0);
         ++it)
        m_unused += it->length;
    m_cells.erase(m_cells.begin() + index(row, 0), m_cells.begin() + index(row + count, 0));
    m_rows -= count;
    compactIfWasteful();
}

// The order must name each row exactly once. A row named twice would leave two rows sharing
// slices, and setText() writing into one in place would change the other.
void CellStore::reorderRows(const std::vector<int>& order)
{
    QList<Slice> cells(m_cells.size());
    for (int r = 0; r < m_rows; ++r)
        std::copy_n(m_cells.begin() + index(order[r], 0), m_columns, cells.begin() + index(r, 0));
    m_cells = std::move(cells);
}

void CellStore::reserve(int rows, qsizetype characters)
{
    m_cells.reserve(qsizetype(rows) * m_columns);
    m_chars.reserve(characters);
}

void CellStore::compactIfWasteful()
{
    // Both limits must be reached, so that copying the live text pays off: 70,000 unused of
    // 100,000 characters triggers it, 70,000 of 200,000 does not.
    if (m_unused < 64 * 1024 || m_unused * 2 < m_chars.size())
        return;
    QString chars;
    chars.reserve(m_chars.size() - m_unused);
    // Each slice is read from the old buffer before its start is changed to the new position.
    for (Slice& s : m_cells) {
        const quint32 start = quint32(chars.size());
        chars.append(QStringView(m_chars.constData() + s.start, s.length));
        s.start = start;
    }
    m_chars = std::move(chars);
    m_unused = 0;
}
