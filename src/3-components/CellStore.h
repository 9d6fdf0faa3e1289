#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

// The texts of a grid's cells, row by row. Every cell is a slice of one
// UTF-16 buffer, so a list of a hundred thousand rows costs a few bytes per
// cell beyond its characters and moving rows (insert, delete, sort) only moves
// slices. Rows and columns are counted from 0 here.
class CellStore
{
public:
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // Keeps every cell that still fits; new cells are empty.
    void resize(int rows, int columns);
    void clear();
    // Empties the store for new contents of `columns` columns but keeps its
    // memory, so that a list shown again fills it without allocating.
    void restart(int columns);
    // Empties every cell but keeps the size.
    void clearTexts();

    // The view stays valid until the store is next changed.
    QStringView text(int row, int column) const
    {
        const Slice s = m_cells[index(row, column)];
        return QStringView(m_chars.constData() + s.start, s.length);
    }
    void setText(int row, int column, QStringView text);
    // The same for UTF-8 bytes, decoded straight into the store (no
    // temporary string per cell: this is how database rows are read in).
    void setTextUtf8(int row, int column, QByteArrayView utf8);
    // Adds an empty row at the end and returns its number.
    int appendEmptyRow();
    // Adds a row at the end from consecutive texts (missing ones stay empty).
    void appendRow(const QStringList& texts);

    void insertRows(int row, int count);
    void removeRows(int row, int count);
    // Afterwards row i holds what row order[i] held.
    void reorderRows(const std::vector<int>& order);

    void reserve(int rows, qsizetype characters);

private:
    struct Slice
    {
        quint32 start = 0;
        quint32 length = 0;
    };
    size_t index(int row, int column) const { return size_t(row) * m_columns + column; }
    Slice store(QStringView text);
    void compactIfWasteful();

    QString m_chars;
    // QList rather than std::vector: it grows with realloc, which moves the
    // pages of a large block instead of copying them.
    QList<Slice> m_cells;
    int m_rows = 0;
    int m_columns = 0;
    qsizetype m_unused = 0; // characters no cell refers to any more
};
