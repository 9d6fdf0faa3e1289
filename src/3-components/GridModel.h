#pragma once

#include "3-components/GridRowSource.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class GridRows;

// The rows of a list window's grid over one GridRows: held in memory, or read
// by key as they are shown when the list is long (GridRowSource). Besides the
// model interface it keeps the captions, the caption clicks' order and which
// columns are hidden, so that exports and other plain code see them without
// a view. SQL fills it through GridQuery; DataGrid numbers it from 1.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Reorders the rows in place; persistent indexes follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Rows and columns count from 0 here, as in the model interface above;
    // DataGrid gives the list windows their numbering from 1.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    // Rows of empty cells at `row` (the rows from there move down), and
    // removing rows (the later ones move up).
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // Writes texts into one row from firstColumn on (a block of cells).
    void setCellTexts(int row, int firstColumn, const QStringList& texts);
    QStringList cellTexts(int row) const;
    // Empties every cell; sizes, captions and hidden columns stay.
    void clearTexts();

    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString& caption);
    QStringList captions() const { return m_captions; }
    // The first captions.size() captions (columns are added if needed).
    void setCaptions(const QStringList& captions);

    bool isHidden(int column) const;
    void setHidden(int column, bool hidden);

    // Replaces the whole contents: rows of captions.size() columns.
    void showRows(const QStringList& captions, std::unique_ptr<GridRows> rows);
    // The same, row by row: next(row) fills one row's texts and returns
    // false when there are no more rows.
    void showRows(const QStringList& captions, const std::function<bool(QStringList&)>& next);

    // Shows the rows of `source`. Up to GridRowSource::readWholeUpTo() rows
    // are read at once and behave as any other contents; a longer list keeps
    // only its keys (KeyedGridRows). False with *error when the first rows
    // cannot be read.
    bool showKeys(const GridRowSource& source, QString* error);
    // The first keys of a list whose other keys are still being found: read
    // by key whatever their number, so that extendKeys can add the rest.
    bool showFirstKeys(const GridRowSource& source, QString* error);
    // The whole list's keys once they are found: when they begin with the
    // keys shown, the rows after them are added without a reset (the rows
    // shown, the active cell and the scroll position stay); false, and
    // nothing changed, otherwise.
    bool extendKeys(const QList<int>& keys);
    // Whether the rows are read by key as they are shown.
    bool isWindowed() const { return m_keyed; }

    // A click on a caption: ascending the first time a column is clicked,
    // then alternating. Returns the order used.
    Qt::SortOrder sortByCaptionClick(int column);

    // Direct read access for fast readers (exports), valid until the model
    // next changes; a windowed row's view until another row is read.
    QStringView cell(int rowIndex, int columnIndex) const;

Q_SIGNALS:
    void hiddenChanged(int column, bool hidden);

private:
    bool validCell(int row, int column) const;
    void replaceRows(const QStringList& captions, std::unique_ptr<GridRows> rows, bool keyed);

    std::unique_ptr<GridRows> m_rows;
    bool m_keyed = false;
    QStringList m_captions;
    QList<bool> m_hidden;
    QList<Qt::SortOrder> m_nextCaptionSort;
};
