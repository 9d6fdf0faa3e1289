/*
 * Passes the GridRows operations on to a CellStore that holds every text, and leaves ordering to
 * GridSorter. Sorting takes two steps: sortedOrder only computes an order, and rows move when that
 * order is given to reorder.
 */
#include "3-components/MemoryGridRows.h"

#include "3-components/GridSorter.h"

MemoryGridRows::MemoryGridRows(int columns, int rows)
{
    m_cells.restart(columns);
    m_cells.resize(rows, columns);
}

void MemoryGridRows::setTexts(int row, int firstColumn, const QStringList& texts)
{
    // Texts past the last column are dropped here, before they reach the store.
    for (int i = 0; i < texts.size() && firstColumn + i < m_cells.columnCount(); ++i)
        m_cells.setText(row, firstColumn + i, texts.at(i));
}

void MemoryGridRows::insertEmpty(int row, int count)
{
    m_cells.insertRows(row, count);
}

void MemoryGridRows::remove(int row, int count)
{
    m_cells.removeRows(row, count);
}

void MemoryGridRows::setColumnCount(int columns)
{
    m_cells.resize(m_cells.rowCount(), columns);
}

std::vector<int> MemoryGridRows::sortedOrder(int column, Qt::SortOrder order)
{
    return GridSorter::order(m_cells, column, order);
}

void MemoryGridRows::reorder(const std::vector<int>& order)
{
    m_cells.reorderRows(order);
}
