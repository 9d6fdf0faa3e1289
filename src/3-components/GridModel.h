#pragma once

#include "3-components/CellStore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlDatabase;
class QSqlQuery;

// A list too long to read whole: the keys of its rows in the order shown, and
// how to read rows by key and how the database orders every key by a column.
struct GridRowSource
{
    QStringList captions;
    QList<int> keys;
    // The rows of `keys`, every column's text, in the order of `keys` (a key
    // no longer stored gives an empty row).
    std::function<bool(const QList<int>& keys, QList<QStringList>* rows, QString* error)> fetch;
    // Every stored key ordered by `column` (from 1), equal values by key.
    std::function<bool(int column, Qt::SortOrder order, QList<int>* keys, QString* error)>
        sortedKeys;
};

// The rows of a list window's grid. Besides the usual model interface (rows
// and columns from 0) it offers the grid's own numbering: rows and columns
// count from 1 and row 0 is the caption row. Whether a column is hidden is
// kept here too, so that exports and other plain code see it without a view.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Reorders the rows in place; persistent indexes follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Grid numbering from here on: column and row from 1, row 0 = captions.
    int rows() const { return m_windowed ? int(m_keys.size()) : m_cells.rowCount(); }
    void setRows(int rows);
    int columns() const { return m_cells.columnCount(); }
    void setColumns(int columns);

    QString text(int column, int row) const;
    void setText(int column, int row, const QString& text);
    // Writes texts into one row from firstColumn on (a block of cells).
    void setRowTexts(int row, int firstColumn, const QStringList& texts);
    QStringList rowTexts(int row) const;
    // Empties every data cell; sizes, captions and hidden columns stay.
    void clearTexts();

    QString caption(int column) const;
    void setCaption(int column, const QString& caption);
    QStringList captions() const { return m_captions; }
    void setCaptions(const QStringList& captions);

    // A new empty row at `row`; that row and the ones after it move down.
    void insertRowAt(int row);
    // Removes `row`; the rows after it move up.
    void deleteRowAt(int row);

    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hidden);

    // Shows a query's result: one column per result column, captioned with
    // its name (the alias given with "as"), and exactly one row per result
    // row. The query must be active. Hidden columns stay hidden.
    // An SQLite query is read straight from its statement (and finished).
    // False with *error when reading stops on an error part-way (the rows
    // read until then are shown).
    bool showQuery(QSqlQuery& query, QString* error = nullptr);
    // Runs a statement with values bound to its ? placeholders (as
    // Sql::exec) and shows its result as showQuery does. On SQLite the rows
    // are read natively, the fast way for long lists. False with *error on
    // failure: a statement that cannot run leaves the contents as they were,
    // one that fails while its rows are read leaves the rows read until then.
    bool showStatement(const QString& statement, const QVariantList& values, QString* error);
    bool showStatement(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
                       QString* error);
    // Replaces the whole contents: next(row) fills one row's texts and
    // returns false when there are no more rows.
    void showRows(const QStringList& captions, const std::function<bool(QStringList&)>& next);

    // Shows the rows of `source`. Up to windowedFrom() rows are read at once
    // and behave as any other contents; a longer list keeps only its keys and
    // reads a page of rows when they are first shown, and a caption click
    // takes the database's order (see GridRowSource). False with *error when
    // the first rows cannot be read.
    bool showKeys(const GridRowSource& source, QString* error);
    bool isWindowed() const { return m_windowed; }
    static int windowedFrom();
    static void setWindowedFrom(int rows); // for tests: a small list windowed

    // A click on a caption: ascending the first time a column is clicked,
    // then alternating. Returns the order used.
    Qt::SortOrder sortByCaption(int column);

    // Direct read access for fast readers (exports): 0-based row and column,
    // valid until the model next changes.
    // A windowed row's view stays valid until another row is read.
    QStringView cell(int rowIndex, int columnIndex) const;

Q_SIGNALS:
    // `column` from 1, as everywhere in the grid numbering.
    void columnHiddenChanged(int column, bool hidden);

private:
    bool validCell(int column, int row) const;
    // The texts of a windowed row (0-based), read with its page if needed.
    const QStringList& windowedRow(int rowIndex) const;
    void setWindowedTexts(int rowIndex, int firstColumn, const QStringList& texts);
    void sortWindowed(int column, Qt::SortOrder order);
    void leaveWindowed();
    // Resets the model to captions and the rows fill() appends.
    void replaceContents(const QStringList& captions, const std::function<void(CellStore&)>& fill);

    CellStore m_cells;
    QStringList m_captions;
    QList<bool> m_hidden;
    QList<Qt::SortOrder> m_nextCaptionSort;

    // Windowed contents: keys in the order shown, rows read so far by key,
    // and rows written here (edited, inserted) that the database may not hold.
    bool m_windowed = false;
    GridRowSource m_source;
    QList<int> m_keys;
    mutable QHash<int, QStringList> m_readRows;
    QHash<int, QStringList> m_writtenRows;
    int m_nextLocalKey = -1;
};
