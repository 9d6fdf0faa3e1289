/*
 * Shows the stored recipients in a grid, either to maintain them or to pick one for a caller's
 * handler. The grid is fed with lists of record ids: the whole list, or the ids that a filter on
 * one column finds. A long filter result appears in two steps, its first rows at once and the rest
 * later, so the toolbar actions that read rows call finishPending first. Queueing for batch
 * printing asks the database for the matching ids instead of the grid. Adding and editing go
 * through FrmCorpInput, which is handed this window.
 */
#include "6-addressbook/ui/FrmCorp.h"

#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "3-components/GridModel.h"
#include "3-components/SheetExport.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/ExportFileChoice.h"
#include "4-widgets/SelectionScope.h"
#include "4-widgets/ToolBarActions.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/ui/FrmCorpInput.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Rows a filter shows before its column is in memory: more than a screen.
constexpr int kFirstScreen = 200;
const QString kChooseData = QStringLiteral("请选择数据！");

void showQueryFailure(QWidget* parent, const QString& error)
{
    MessageBox::error(parent, error + QStringLiteral("\n查询失败！"));
}
using Col = RecipientListQuery::Column;

} // namespace

// Both modes share one layout. Picking shows the select action; maintenance shows import and batch
// printing and allows several rows to be selected.
FrmCorp::FrmCorp(Mode mode, PickHandler onPick, QWidget* parent)
    : QDialog(parent), m_picking(mode == Mode::Pick), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("FrmCorp"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pick = addToolAction(bar, "ToolBarSelect", QStringLiteral("选定收信人"),
                           QStringLiteral("选定当前选中的记录行"));
    QAction* add = addToolAction(bar, "ToolBarAdd", QStringLiteral("增加收信人"),
                                 QStringLiteral("增加新的收件人信息"));
    QAction* edit = addToolAction(bar, "ToolBarEdit", QStringLiteral("修改收信人"),
                                  QStringLiteral("修改当前行记录信息"));
    QAction* remove = addToolAction(bar, "ToolBarDelete", QStringLiteral("删除收信人"),
                                    QStringLiteral("删除选中记录"));
    bar->addSeparator();
    QAction* exportAction = addToolAction(bar, "ToolBarExport", QStringLiteral("收信人导出"),
                                          QStringLiteral("将收件人信息列表中信息导出"));
    m_import = addToolAction(bar, "ToolBarImport", QStringLiteral("导入收信人"),
                             QStringLiteral("从表格文件导入收信人信息"));
    m_queue = addToolAction(bar, "ToolBarBatch", QStringLiteral("加入批量打印"),
                            QStringLiteral("将选中的收信人（或列表中的全部收信人）加入批量打印"));
    bar->addSeparator();
    QAction* sort = addToolAction(bar, "ToolBarSort", QStringLiteral("数据排序"), QString());
    QAction* refresh = addToolAction(bar, "ToolBarRefresh", QStringLiteral("刷新数据"),
                                     QStringLiteral("刷新收件人信息"));
    bar->addSeparator();
    QAction* exit =
        addToolAction(bar, "ToolBarExit", QStringLiteral("退出"), QStringLiteral("退出当前窗口"));

    m_filterFrame = new QGroupBox(
        QStringLiteral("按条件查询（点击收件人信息列表中列名可按对应列名切换排序）"), this);
    m_filterFrame->setObjectName(QStringLiteral("Frame1"));
    m_conditions = new QComboBox(m_filterFrame);
    m_conditions->setObjectName(QStringLiteral("CmbConditions"));
    m_conditions->setEditable(true);
    // Typed text must not become an entry, because conditionChosen maps entries to columns.
    m_conditions->setInsertPolicy(QComboBox::NoInsert);
    m_conditions->addItems(RecipientListQuery::conditionEntries());
    m_conditions->setMinimumWidth(180);
    m_text = new QLineEdit(m_filterFrame);
    m_text->setObjectName(QStringLiteral("TxtConditions"));
    auto* filterRow = new QHBoxLayout(m_filterFrame);
    filterRow->addWidget(m_conditions);
    filterRow->addWidget(m_text, 1);

    m_listFrame = new QGroupBox(QStringLiteral("收信人信息列表"), this);
    m_listFrame->setObjectName(QStringLiteral("Frame2"));
    m_grid = new DataGrid(m_listFrame);
    m_grid->setObjectName(QStringLiteral("FpSpreadMain"));
    auto* listLayout = new QVBoxLayout(m_listFrame);
    // The grid sits 400 twips inside its frame, the frame 600 twips inside
    // the window and 1000 twips above its bottom edge.
    listLayout->setContentsMargins(13, 13, 13, 13);
    listLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    // As the layout's menu bar, the tool bar sits above the content and outside its margins.
    layout->setMenuBar(bar);
    // At 96 dpi a pixel is 15 twips: 1000 / 15 = 66.7 gives the 67 at the bottom, and 600 / 15 =
    // 40 is split into 20 left and 20 right.
    layout->setContentsMargins(20, 6, 20, 67);
    layout->addWidget(m_filterFrame);
    layout->addWidget(m_listFrame, 1);

    ApplyWindowLook(this, new CaptionSkin(this));
    PaintStandardGrey(m_filterFrame);
    PaintStandardGrey(m_listFrame);
    ResizeWithinScreen(this, {1000, 640});

    setWindowTitle(m_picking ? kPickTitle : kMaintainTitle);
    m_pick->setVisible(m_picking);
    m_queue->setVisible(!m_picking);
    m_import->setVisible(!m_picking);
    if (!m_picking)
        m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ReloadRecipientList();
    // Filling the box selects its first entry. Taking that back before the signals are connected
    // leaves no column chosen, and filterTextChanged then asks for a condition.
    m_conditions->setCurrentIndex(-1);
    m_grid->setCaptionSorting(true);

    connect(m_conditions, &QComboBox::currentIndexChanged, this, &FrmCorp::conditionChosen);
    connect(m_text, &QLineEdit::textChanged, this, &FrmCorp::filterTextChanged);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, &FrmCorp::rowDoubleClicked);
    connect(m_grid, &DataGrid::characterTyped, this, &FrmCorp::characterTyped);
    connect(m_pick, &QAction::triggered, this, &FrmCorp::PickRecipient);
    connect(add, &QAction::triggered, this, &FrmCorp::addRecipient);
    connect(edit, &QAction::triggered, this, &FrmCorp::editRecipient);
    // The reload follows in any case, also when deleteRecipient was declined or failed.
    connect(remove, &QAction::triggered, this, [this] {
        deleteRecipient();
        ReloadRecipientList();
    });
    connect(exportAction, &QAction::triggered, this, &FrmCorp::exportList);
    connect(m_queue, &QAction::triggered, this, &FrmCorp::queueForBatch);
    connect(m_import, &QAction::triggered, this, [this] {
        Q_EMIT importRequested();
        // Directly connected slots have returned by now, so the reload includes what they stored.
        ReloadRecipientList();
    });
    connect(sort, &QAction::triggered, this, [this] {
        MessageBox::information(
            this, QStringLiteral("点击收信人信息列表中各列标题即可按点击的标题进行升降序排列！"),
            kProgramCaption);
    });
    connect(refresh, &QAction::triggered, this, &FrmCorp::ReloadRecipientList);
    connect(exit, &QAction::triggered, this, &QDialog::close);
}

// Grid rows count from 1, while the model and the view count from 0.
bool FrmCorp::isDataRow(int row) const
{
    return row >= 1 && row <= m_grid->rows();
}

// Reads all ids and makes them the grid's source. showKeys runs only if the ids could be read;
// either failure ends in the same message with its own error text.
void FrmCorp::ReloadRecipientList()
{
    QList<int> fids;
    QString error;
    if (!RecipientListQuery::allFids(&fids, &error) ||
        !m_grid->showKeys(RecipientListQuery::listSource(fids), &error)) {
        MessageBox::error(this, QStringLiteral("读取收信人信息时出错，列表不完整：") + error);
        return;
    }
    // The id column stays in the grid unseen; deleteRecipient and queueForBatch read it to find
    // the record behind a row.
    m_grid->setColumnHidden(Col::Fid, true);
}

void FrmCorp::conditionChosen(int index)
{
    // Only an entry chosen from the list picks a column; typed text does not.
    const QString column = RecipientListQuery::columnForCondition(m_conditions->itemText(index));
    // With no entry chosen the index is -1, and m_column keeps the last column picked.
    if (index >= 0 && !column.isEmpty()) {
        m_column = column;
        RecipientListQuery::prepareFilter(column); // read while the text is typed
    }
}

// Runs on each change of the text. An empty text restores the full list. Otherwise the first
// matches are shown, and either they are all there are, or the rest is added after painting, or
// the filter runs again once the column is read.
void FrmCorp::filterTextChanged()
{
    if (!RecipientListQuery::anyStored()) {
        MessageBox::information(
            this, QStringLiteral("您没有保存过任何收信人信息，请添加收信人信息后再进行查询！"),
            kProgramCaption);
        return;
    }
    const QString text = m_text->text().trimmed();
    if (text.isEmpty()) {
        ReloadRecipientList();
        return;
    }
    if (m_conditions->currentText().isEmpty()) {
        MessageBox::information(this,
                                QStringLiteral("请从左侧下拉框中选择查询条件后再输入查询内容！"),
                                kProgramCaption);
        return;
    }
    // The first screen at once. With the column in memory a list short
    // enough to be read whole comes whole, and the rest of a longer one is
    // found once its first screen is painted; before, the rest comes once the
    // column is read.
    QList<int> fids;
    QString error;
    bool complete = true;
    // Asked once and kept, so that the number of keys, the way they are shown and the follow-up
    // rest on the same answer even if the column finishes loading in between.
    const bool restAfterPaint = RecipientListQuery::filterInMemory(m_column);
    // One key more than the limit for reading a list whole separates short lists from longer ones.
    // Were the limit 500, 501 keys would be asked for, and 500 matches would still fit.
    const int first = restAfterPaint ? GridRowSource::readWholeUpTo() + 1 : kFirstScreen;
    if (!RecipientListQuery::firstFilteredFids(m_column, text, first, &fids, &complete, &error)) {
        showQueryFailure(this, error);
        return;
    }
    const GridRowSource source = RecipientListQuery::listSource(fids);
    // showFirstKeys serves one case: an incomplete list whose rest is added after painting. While
    // the column is unread, the first keys, 200 at most, are shown as a list of their own, which
    // the later run replaces.
    if (!(complete || !restAfterPaint ? m_grid->showKeys(source, &error)
                                      : m_grid->showFirstKeys(source, &error))) {
        showQueryFailure(this, error);
        return;
    }
    m_grid->setColumnHidden(Col::Fid, true);
    // The callbacks below take copies of text and column, because the box and m_column can change
    // before they run.
    if (!complete && restAfterPaint)
        m_grid->whenPainted([this, text, column = m_column] { showEveryMatch(column, text); });
    else if (!complete)
        RecipientListQuery::whenColumnRead(this, [this, text, column = m_column] {
            // The user may have typed on while the column was read. If "ab" has become "abc", the
            // callback for "ab" does nothing.
            if (m_text->text().trimmed() == text && m_column == column)
                filterTextChanged();
        });
    // None in the first rows looked at is not yet none at all.
    if (complete && m_grid->rows() == 0) {
        MessageBox::information(this, QStringLiteral("没有符合条件的信息，请重新输入过滤条件！"),
                                kProgramCaption);
        m_text->clear(); // filters again, which shows the full list
    }
}

void FrmCorp::showEveryMatch(const QString& column, const QString& text)
{
    // The first keys are the beginning of this list: the rows after them
    // are added, the ones on view stay. Should rows have changed meanwhile,
    // the list is shown afresh.
    QList<int> fids;
    QString error;
    if (!RecipientListQuery::filteredFids(column, text, &fids, &error)) {
        showQueryFailure(this, error);
        return;
    }
    // Extending is tried only above the limit for reading a list whole. If extendKeys refuses, the
    // fresh showKeys below takes over.
    if (fids.size() > GridRowSource::readWholeUpTo() && m_grid->model()->extendKeys(fids))
        return;
    if (!m_grid->showKeys(RecipientListQuery::listSource(fids), &error)) {
        showQueryFailure(this, error);
        return;
    }
    m_grid->setColumnHidden(Col::Fid, true);
}

// A null editRow means a new recipient; otherwise it holds the texts of the row to edit. The
// pointer need only last through exec, which returns when the dialog closes, so callers can pass a
// local list.
void FrmCorp::showEntryDialog(const QStringList* editRow)
{
    m_grid->finishPending();
    FrmCorpInput input(this, this);
    if (editRow)
        input.prepareForEditing(*editRow);
    else
        input.prepareForAdding();
    input.exec();
}

void FrmCorp::addRecipient()
{
    showEntryDialog(nullptr);
}

void FrmCorp::editRecipient()
{
    m_grid->finishPending(); // every match in the list first
    const int row = m_grid->currentRow();
    if (m_grid->rows() == 0 || !isDataRow(row)) {
        MessageBox::information(this, QStringLiteral("没有可修改的记录！"), kProgramCaption);
        return;
    }
    const QStringList texts = m_grid->rowTexts(row);
    showEntryDialog(&texts);
}

// Deletes the record of the current row, found through the hidden id column. The grid is not
// touched here; the toolbar handler reloads it afterwards.
void FrmCorp::deleteRecipient()
{
    m_grid->finishPending(); // every match in the list first
    const int row = m_grid->currentRow();
    if (!isDataRow(row)) {
        MessageBox::information(this, QStringLiteral("请选择正确数据行再进行删除!"),
                                kProgramCaption);
        return;
    }
    if (!MessageBox::questionDefaultNo(this, QStringLiteral("是否要删除当前收信人记录!")))
        return;
    QString error;
    if (!RecipientListQuery::deleteRecipient(m_grid->text(Col::Fid, row).toInt(), &error)) {
        MessageBox::information(this, error, kProgramCaption);
        return;
    }
    MessageBox::information(this, QStringLiteral("删除记录成功!"), kProgramCaption);
}

// The clicked row is only tested, to turn away a double click outside the data; the work is done
// on the current row. Picking closes the window, while maintenance opens the entry dialog and then
// reads the list again.
void FrmCorp::rowDoubleClicked(int, int row)
{
    m_grid->finishPending(); // every match in the list first
    if (!isDataRow(row)) {
        MessageBox::information(this, kChooseData, kProgramCaption);
        return;
    }
    if (m_picking) {
        PickRecipient();
        return;
    }
    const QStringList texts = m_grid->rowTexts(m_grid->currentRow());
    showEntryDialog(&texts);
    ReloadRecipientList();
}

void FrmCorp::characterTyped()
{
    // Only picking acts on a key; in the address book a key never copies or
    // changes anything.
    if (m_picking)
        PickRecipient();
}

void FrmCorp::PickRecipient()
{
    m_grid->finishPending(); // every match in the list first
    const int row = m_grid->currentRow();
    if (!isDataRow(row)) {
        MessageBox::information(this, kChooseData, kProgramCaption);
        return;
    }
    // The form of address and the telephone number stay behind.
    Recipient r;
    r.name = m_grid->text(Col::Name, row);
    r.organisation = m_grid->text(Col::Organisation, row);
    r.address = m_grid->text(Col::Address, row);
    r.postalCode = m_grid->text(Col::PostalCode, row);
    // The handler may be empty. It runs before accept, so the recipient has been delivered by the
    // time the dialog ends.
    if (m_onPick)
        m_onPick(r);
    accept();
}

// Lends the model an extra first row for the captions while the file is written, then takes it out
// and reloads the list.
void FrmCorp::exportList()
{
    m_grid->finishPending(); // every match in the list first
    // Counted before the caption row goes in; the size check, the progress range and the restored
    // row count all build on it.
    const int rows = m_grid->rows();
    if (rows == 0)
        return;
    const QString path = AskExportFile(this);
    if (path.isEmpty())
        return;
    // The caption row takes one of the sheet's rows: refuse a list that would
    // not fit an .xls sheet rather than write one with rows missing.
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) &&
        rows + 1 > SheetLimits::MaxRows) {
        // With a limit of 65536 rows, 65535 records and the caption row still fit; one record more
        // is refused.
        MessageBox::information(
            this,
            QStringLiteral(
                "收信人信息列表共有%1条记录，加上标题行超出了电子表格文件（.xls）"
                "最多%2行的容量，无法导出！请改为导出 .xlsx 文件，或先按条件过滤，分批导出。")
                .arg(rows)
                .arg(SheetLimits::MaxRows),
            kProgramCaption);
        return;
    }

    // The captions go out as the sheet's first row.
    GridModel* model = m_grid->model();
    model->insertRows(0, 1);
    model->setCellTexts(0, 0, model->captions());

    // The null button text leaves out the cancel button. The range counts the caption row: 40
    // records make 41 steps.
    QProgressDialog progress(QStringLiteral("正在导出收信人信息…"), QString(), 0, rows + 1, this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(kProgramCaption);
    // A modal progress dialog processes events inside setValue. Blocking this window meanwhile
    // keeps the user from working on the list while the caption row is in it.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0); // shown at once: the operator sees the export run
    // Reaching the maximum would otherwise reset and hide the dialog; it is closed by hand once
    // the writer has returned.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QString reason;
    const bool ok = ExportGridToSheet(*model, path, QStringLiteral("Sheet 1"), &reason,
                                      [&progress](int done, int total) {
                                          progress.setMaximum(total);
                                          progress.setValue(done);
                                      });
    progress.close();

    // Done whether or not the file was written, and before the result is shown, so the captions do
    // not remain in the list as if they were a recipient.
    model->removeRows(0, 1);
    model->setRowCount(rows);
    ReloadRecipientList();

    if (ok) {
        MessageBox::information(
            this,
            QStringLiteral("数据导出成功！打开导出的文件查看时请注意有些项目如没显示是由于隐藏了，"
                           "您只需要拉开EXCEL标题字母A、B、C等之间的距离即可显示！"),
            kProgramCaption);
    } else {
        MessageBox::show(this,
                         reason.isEmpty() ? QStringLiteral("数据导出失败，请重试！")
                                          : QStringLiteral("数据导出失败，请重试！\n") + reason,
                         kProgramCaption, MsgIcon::None);
    }
}

// Grows the list by one row and fills columns 1 to 10. The list must be fully loaded by then,
// since rows() decides where the new row goes; showEntryDialog sees to that with finishPending.
void FrmCorp::appendRecipientRow(const QStringList& tenTexts)
{
    const int row = m_grid->rows() + 1;
    m_grid->setRows(row);
    m_grid->setRowTexts(row, 1, tenTexts);
}

// Takes at most nine texts, for columns 1 to 9, so column 10, which appendRecipientRow also fills,
// keeps its content. Without a current data row nothing happens.
void FrmCorp::replaceCurrentRecipientRow(const QStringList& nineTexts)
{
    const int row = m_grid->currentRow();
    if (isDataRow(row))
        m_grid->setRowTexts(row, 1, nineTexts.mid(0, 9));
}

// Collects two id lists, the recipients the filter matches and the rows selected, lets the user
// settle which to use, and queues those.
void FrmCorp::queueForBatch()
{
    m_grid->finishPending(); // every match in the list first
    // Every row the filter shows comes from the database, whatever the grid
    // has loaded so far.
    QList<int> shown;
    QString error;
    const QString filterText = m_text->text().trimmed();
    // Without filter text the column is passed empty too, so a condition chosen earlier does not
    // narrow the list.
    if (!RecipientListQuery::matchingFids(filterText.isEmpty() ? QString() : m_column, filterText,
                                          &shown, &error)) {
        MessageBox::error(this, error);
        return;
    }
    QList<int> selected;
    // The view's row 4 is the grid's row 5, hence the + 1 in the test and in reading the id.
    if (QItemSelectionModel* selection = m_grid->view()->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            if (isDataRow(index.row() + 1))
                selected.append(m_grid->text(Col::Fid, index.row() + 1).toInt());
    if (shown.isEmpty()) {
        MessageBox::information(this, kChooseData, kProgramCaption);
        return;
    }

    // One question: which rows (when there is a choice), else whether to queue them.
    QList<int> fids;
    if (SelectionScope::needsAsking(int(selected.size()), int(shown.size()))) {
        fids = SelectionScope::choose(
            this,
            {QStringLiteral("将选中的 %1 位收信人加入批量打印，还是列表中的全部 %2 位？"),
             QStringLiteral("加入选中的 %1 个"), QStringLiteral("加入全部 %2 个")},
            kProgramCaption, selected, shown);
        // No ids back means no choice was made, and nothing is queued.
        if (fids.isEmpty())
            return;
    } else {
        // Without a selection the whole shown list is meant: none selected out of 40 shown asks
        // about 40.
        fids = selected.isEmpty() ? shown : selected;
        if (!MessageBox::question(
                this, QStringLiteral("确定将 %1 位收信人加入批量打印吗？").arg(fids.size()),
                kProgramCaption))
            return;
    }
    BatchQueue::Added added;
    if (!BatchQueue::addRecipients(fids, &added, &error)) {
        MessageBox::error(this, QStringLiteral("加入批量打印失败，没有收信人被加入：") + error);
        return;
    }
    QString text = QStringLiteral("已将 %1 位收信人加入批量打印。").arg(added.added);
    // Recipients already queued are reported separately, so the first number can be smaller than
    // the one the user confirmed.
    if (added.alreadyQueued > 0)
        text +=
            QStringLiteral("\n另有 %1 位已在批量打印中，没有重复加入。").arg(added.alreadyQueued);
    MessageBox::information(this, text, kProgramCaption);
}
