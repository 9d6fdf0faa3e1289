#pragma once

#include "6-history/HistoryQuery.h"
#include "6-history/HistoryTextIndex.h"

#include <QDialog>
#include <QList>

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

// "历史信封数据查询": the saved envelopes, filtered by one field and a date
// range, marked as posted or not posted, deleted, printed again (重新打印)
// and exported (导出). Reprint and export take every row the filter shows
// from the database, whatever the grid has loaded.
class FrmListPost : public QDialog
{
    Q_OBJECT
public:
    explicit FrmListPost(QWidget* parent = nullptr);

    // Opens the window modally, maximised.

    DataGrid* grid() const { return m_grid; }

    // Toolbar commands.
    void markOrUnmark();
    void deleteCurrent();
    void deleteAllRecords();
    void showFullList();
    void reprint();
    void exportList();

Q_SIGNALS:
    // 重新打印: these saved envelopes, with a preview first.
    void reprintRequested(const QList<int>& fids);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list's order, dates and columns stay in memory while it is open.
    HistoryTextIndex::InUse m_columnsInUse;
    void filterTextChanged();
    void conditionChosen(const QString& text);
    void dateQuery();
    void rowClicked(int column, int row);
    bool showFullListOr(const QString& caption);
    // A long history opens with its first rows; every row follows right after
    // the first screen has been painted.
    bool showFirstScreen();
    void showEveryRowAfterFirstScreen();
    int currentFid() const;
    QList<int> selectedFids() const;

    DataGrid* m_grid;
    QComboBox* m_conditions;
    QLineEdit* m_text;
    QCheckBox* m_useDates;
    QDateEdit* m_start;
    QDateEdit* m_end;
    QAction* m_mark;
    QGroupBox* m_filterGroup;
    QGroupBox* m_listGroup;
    QString m_column;
    bool m_firstScreenOnly = false;  // the grid shows the first rows of the full list
    HistoryQuery::Statement m_shown; // the statement of the rows the grid shows
};
