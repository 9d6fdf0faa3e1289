#pragma once

#include "3-components/CellStore.h"
#include "3-components/GridRows.h"

// Rows held whole in a CellStore and sorted in memory (GridSorter).
class MemoryGridRows : public GridRows
{
public:
    explicit MemoryGridRows(int columns, int rows = 0);

    // Filled directly by the readers (SqliteRowReader, showRows).
    CellStore& cells() { return m_cells; }

    int count() const override { return m_cells.rowCount(); }
    QStringView cell(int row, int column) const override { return m_cells.text(row, column); }
    void setTexts(int row, int firstColumn, const QStringList& texts) override;
    void insertEmpty(int row, int count) override;
    void remove(int row, int count) override;
    void setColumnCount(int columns) override;
    std::vector<int> sortedOrder(int column, Qt::SortOrder order) override;
    void reorder(const std::vector<int>& order) override;

private:
    CellStore m_cells;
};
