#pragma once

#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>

class GridModel;
struct GridRowSource;
class QSqlQuery;
class QTableView;

// The spreadsheet-like grid of every list window (object name
// "FpSpreadMain"). Rows and columns count from 1 here and row 0 is the
// caption row (the numbering the list windows were written in); the rows live
// in a GridModel, counted from 0, that plain code can use directly. Cells are
// written by the program, never typed into.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);

    GridModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    // Shows a query's result with its column names as captions; the row
    // count becomes the number of result rows and row 1 becomes current.
    // False with *error when reading fails part-way.
    bool showQuery(QSqlQuery& query, QString* error = nullptr);
    // The same for a statement with values bound to its ? placeholders, run
    // on the shared connection (see GridQuery::showStatement). False with
    // *error when it fails.
    bool showStatement(const QString& statement, const QVariantList& values, QString* error);
    // The rows of a source, read as they are shown when the list is long
    // (GridModel::showKeys). False with *error when they cannot be read.
    bool showKeys(const GridRowSource& source, QString* error);
    // The first keys of a list whose other keys are still being found
    // (GridModel::showFirstKeys); the widths fit the first rows, as for the
    // whole list. The rest follow through model()->extendKeys.
    bool showFirstKeys(const GridRowSource& source, QString* error);

    // Calls fn once, right after the grid is next painted (so that the first
    // screen is on view before longer work), or at once when it is not
    // shown. A caption click or finishPending() calls it sooner; a new list
    // (the show functions) drops it.
    void whenPainted(std::function<void()> fn);
    // Calls the function whenPainted holds now, if any: before a command that
    // needs every row.
    void finishPending();

    int rows() const;
    void setRows(int rows);
    int columns() const;
    void setColumns(int columns);

    QString text(int column, int row) const;
    void setText(int column, int row, const QString& text);
    void setRowTexts(int row, int firstColumn, const QStringList& texts);
    QStringList rowTexts(int row) const;
    QString caption(int column) const;
    void setCaptions(const QStringList& captions);

    void insertRowAt(int row);
    void deleteRowAt(int row);

    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hidden);

    // The row and column of the active cell; 0 when there is none.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int column, int row);

    // Sorting by a click on a caption: off until switched on.
    void setCaptionSorting(bool enabled);
    bool captionSorting() const { return m_captionSorting; }

Q_SIGNALS:
    // Clicks on a caption come with row 0.
    void cellClicked(int column, int row);
    void cellDoubleClicked(int column, int row);
    // A key that produces a character, with the character's code (Enter 13).
    void characterTyped(int code);
    // The active cell moved to another row (0: no row any more).
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitColumnWidths();
    void clearSortArrow();
    void syncHiddenColumns();
    void makeFirstRowCurrent();
    void captionClicked(int section);
    void reportCurrentRow();

    GridModel* m_model;
    QTableView* m_view;
    bool m_captionSorting = false;
    int m_reportedRow = 0;
    bool m_shown = false;
    void dropPending();
    std::function<void()> m_afterPaint;
    int m_rowNumbersMinimum = -1; // the row numbers' own minimum while pinned
    int m_afterPaintCount = 0;    // tells a paint's call from a later list's
};
