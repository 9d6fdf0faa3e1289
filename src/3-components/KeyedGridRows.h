#pragma once

#include "3-components/GridRowSource.h"
#include "3-components/GridRows.h"

#include <QHash>

// A long list's rows: the keys in the order shown, and rows read a page at
// a time by key as they are first shown. Rows written here (edited,
// inserted) are kept apart, as the database may not hold them; a caption
// click takes the database's order of every key (GridRowSource::sortedKeys).
class KeyedGridRows : public GridRows
{
public:
    // `firstRows` are the rows of the source's first keys, read already.
    KeyedGridRows(const GridRowSource& source, const QList<QStringList>& firstRows);

    // Rows read by key at a time, and how many read rows are kept at most.
    static constexpr int kPageRows = 200;
    static constexpr int kKeptRows = 20000;

    int count() const override { return int(m_keys.size()); }
    QStringView cell(int row, int column) const override;
    void setTexts(int row, int firstColumn, const QStringList& texts) override;
    void insertEmpty(int row, int count) override;
    void remove(int row, int count) override;
    void setColumnCount(int columns) override { m_columns = columns; }
    std::vector<int> sortedOrder(int column, Qt::SortOrder order) override;
    void reorder(const std::vector<int>& order) override;

    // Whether `keys` begins with the keys shown, so that they can become the
    // list's keys by adding rows after the last (extendTo) and no row moves.
    bool leadsTo(const QList<int>& keys) const;
    void extendTo(const QList<int>& keys);

private:
    // The texts of a row, read with its page if needed.
    const QStringList& row(int index) const;

    GridRowSource m_source;
    int m_columns;
    QList<int> m_keys;
    mutable QHash<int, QStringList> m_readRows;
    QHash<int, QStringList> m_writtenRows;
    int m_nextLocalKey = -1;
};
