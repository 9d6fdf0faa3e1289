/*
 * Lists the saved envelopes in a grid and lets the operator filter them by text or date, mark them
 * as posted and delete them. Each filter change builds a HistoryQuery filter or statement, turns
 * it into a row source and hands that to the grid. The FID column is hidden after each load, yet
 * it is what ties the current row to its database record for marking and deleting. After a
 * deletion the full list is loaded again, while marking rewrites just the one cell.
 */
#include "history/ui/FrmListPost.h"

#include "settings/CommonVar.h"
#include "widgets/ToolBarActions.h"
#include "widgets/WindowLook.h"
#include "components/GridModel.h"
#include "widgets/DataGrid.h"
#include "db/Database.h"
#include "history/HistoryQuery.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("鹭岚软件提示");
// These two captions also carry state: markOrUnmark reads the button's text to know which way to
// go, so the button must show exactly one of them.
const QString kMark = QStringLiteral("确认寄出");
const QString kUnmark = QStringLiteral("取消寄出");
const QString kChooseCondition = QStringLiteral("请从左侧下拉框中选择查询条件后再输入查询内容！");
// Grid columns, passed before the row in the grid's calls. They depend on the column order of the
// history list, so a change there must be followed here.
constexpr int kPostedColumn = 3;
constexpr int kFidColumn = 12;

} // namespace

// Builds the window, loads the full list and only then connects the filter signals, so that
// setting the initial values starts no query.
FrmListPost::FrmListPost(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmListPost"));
    setWindowTitle(QStringLiteral("历史信封数据查询"));
    // Replaces the default flags, so the window asks for maximise and close buttons but no
    // minimise button.
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBarFrm"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_mark = addToolAction(bar, "ToolBarQianShou", kMark, QStringLiteral("对当前记录确认签收"));
    QAction* remove = addToolAction(bar, "ToolBarDelete", QStringLiteral("删除记录"),
                                 QStringLiteral("删除当前记录"));
    QAction* clear =
        addToolAction(bar, "ToolBarClear", QStringLiteral("全部清空"), QStringLiteral("删除全部记录"));
    bar->addSeparator();
    QAction* refresh = addToolAction(bar, "ToolBarRefresh", QStringLiteral("刷新数据"), QString());
    QAction* sort = addToolAction(bar, "ToolBarSort", QStringLiteral("数据排序"), QString());
    bar->addSeparator();
    QAction* www = addToolAction(bar, "ToolBarwww", QStringLiteral("公司网站"), QString());
    bar->addSeparator();
    QAction* exit =
        addToolAction(bar, "ToolBarExit", QStringLiteral("退出"), QStringLiteral("退出当前窗口"));

    m_filterGroup = new QGroupBox(
        QStringLiteral("按条件查询（点击历史快递单信息列表中的列名可按对应列名切换排序）"), this);
    m_conditions = new QComboBox(m_filterGroup);
    m_conditions->setObjectName(QStringLiteral("CmbConditions"));
    m_conditions->setEditable(true);
    m_conditions->addItems(HistoryQuery::conditionEntries());
    // No condition is chosen at first; the box stays empty and a text search asks for one.
    m_conditions->setCurrentIndex(-1);
    m_conditions->setMinimumWidth(160);
    m_text = new QLineEdit(m_filterGroup);
    m_text->setObjectName(QStringLiteral("TxtConditions"));
    m_useDates = new QCheckBox(QStringLiteral("按日期查询："), m_filterGroup);
    m_useDates->setObjectName(QStringLiteral("Check1"));
    m_start = new QDateEdit(m_filterGroup);
    m_start->setObjectName(QStringLiteral("DTPStartDate"));
    m_end = new QDateEdit(m_filterGroup);
    m_end->setObjectName(QStringLiteral("DTPEndDate"));
    for (QDateEdit* edit : {m_start, m_end}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // The dates can be edited only while the check box is ticked; the toggled handler below
        // switches them.
        edit->setEnabled(false);
    }
    const QDate today = Clock::today();
    // The range starts as this year up to today.
    m_start->setDate(QDate(today.year(), 1, 1));
    m_end->setDate(today);

    auto* filterRow = new QHBoxLayout(m_filterGroup);
    filterRow->addWidget(m_conditions);
    filterRow->addWidget(m_text, 1);
    filterRow->addWidget(m_useDates);
    filterRow->addWidget(new QLabel(QStringLiteral("起始："), m_filterGroup));
    filterRow->addWidget(m_start);
    filterRow->addWidget(new QLabel(QStringLiteral("终止："), m_filterGroup));
    filterRow->addWidget(m_end);

    m_listGroup = new QGroupBox(QStringLiteral("历史信封数据信息列表"), this);
    m_grid = new DataGrid(m_listGroup);
    m_grid->setObjectName(QStringLiteral("FpSpreadMain"));
    m_grid->setCaptionSorting(true);
    auto* listLayout = new QVBoxLayout(m_listGroup);
    listLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(m_filterGroup);
    layout->addWidget(m_listGroup, 1);

    ApplyWindowLook(this, new CaptionSkin(this));
    PaintStandardGrey(m_filterGroup);
    PaintStandardGrey(m_listGroup);
    PaintStandardGrey(m_useDates);
    // At 150 % on a 1366x768 screen only about 911x512 points are left:
    // the window never opens taller or wider than the screen's free area.
    QSize size(1000, 640);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size());
    resize(size);

    showFullList();

    connect(m_conditions, &QComboBox::currentTextChanged, this, &FrmListPost::conditionChosen);
    connect(m_text, &QLineEdit::textChanged, this, &FrmListPost::filterTextChanged);
    // Runs the query on ticking and on unticking, so removing the date limit shows at once.
    connect(m_useDates, &QCheckBox::toggled, this, [this](bool on) {
        m_start->setEnabled(on);
        m_end->setEnabled(on);
        dateQuery();
    });
    // A change of either date queries again at once, without a separate search button.
    connect(m_start, &QDateEdit::dateChanged, this, &FrmListPost::dateQuery);
    connect(m_end, &QDateEdit::dateChanged, this, &FrmListPost::dateQuery);
    connect(m_grid, &DataGrid::cellClicked, this, &FrmListPost::rowClicked);
    connect(m_mark, &QAction::triggered, this, &FrmListPost::markOrUnmark);
    connect(remove, &QAction::triggered, this, &FrmListPost::deleteCurrent);
    connect(clear, &QAction::triggered, this, &FrmListPost::deleteAllRecords);
    connect(refresh, &QAction::triggered, this, &FrmListPost::showFullList);
    connect(sort, &QAction::triggered, this, [this] {
        MessageBox::information(
            this,
            QStringLiteral("点击历史信封数据信息列表中各列标题即可按点击的标题进行升降序排列！"),
            kCaption);
    });
    // The browser is opened only when the online check passes.
    connect(www, &QAction::triggered, this, [this] {
        if (CommonVar::CheckOnlineForWeb(this))
            Desktop::openUrl(AppSettings::makerSiteUrl());
    });
    connect(exit, &QAction::triggered, this, &QDialog::close);
}

void FrmListPost::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the keyboard in the list once something has been loaded; before that, Qt's own choice
    // of focus stands.
    if (m_grid->rows() > 0 || m_grid->columns() > 0)
        m_grid->setFocus();
}

// Loads the full list and reports a failure under the given caption; the return value tells the
// caller whether the list was loaded.
bool FrmListPost::showFullListOr(const QString& caption)
{
    QString error;
    if (!showStatement(HistoryQuery::fullListStatement(), &error)) {
        MessageBox::error(this, error, caption);
        return false;
    }
    // Hidden, not removed: currentFid still reads its text.
    m_grid->setColumnHidden(kFidColumn, true);
    return true;
}

// The grid is touched only when the source could be built, and error carries the reason from
// whichever step failed.
bool FrmListPost::showStatement(const HistoryQuery::Statement& statement, QString* error)
{
    GridRowSource source;
    return HistoryQuery::listSource(statement, &source, error) && m_grid->showKeys(source, error);
}

void FrmListPost::showFullList()
{
    showFullListOr(kCaption);
}

// The box is editable, so this also runs for half-typed text. Text that names no condition leaves
// the last valid column in place, which is why the queries test the box for emptiness themselves.
void FrmListPost::conditionChosen(const QString& text)
{
    const QString column = HistoryQuery::columnForCondition(text);
    if (!column.isEmpty())
        m_column = column;
}

// Runs on each change of the text, so every keystroke is a new search. The checks go in order:
// nothing saved, blank text, no condition chosen; only then is the history searched.
void FrmListPost::filterTextChanged()
{
    if (!HistoryQuery::anySaved()) {
        MessageBox::information(
            this,
            QStringLiteral(
                "您没有保存过任何历史信封信息，请在开信封后将开单信息保存后再进行查询！"),
            kCaption);
        return;
    }
    const QString text = m_text->text().trimmed();
    // Blank or only spaces means no filter, so the full list comes back without needing a
    // condition.
    if (text.isEmpty()) {
        showFullList();
        return;
    }
    if (m_conditions->currentText().isEmpty()) {
        MessageBox::information(this, kChooseCondition, kCaption);
        return;
    }
    HistoryQuery::Filter filter;
    filter.column = m_column;
    filter.text = text;
    filter.useText = true;
    GridRowSource source;
    QString error;
    if (!HistoryQuery::listSource(filter, &source, &error) || !m_grid->showKeys(source, &error)) {
        MessageBox::error(this, QStringLiteral("查询失败！\n") + error);
        return;
    }
    m_grid->setColumnHidden(kFidColumn, true);
    // An empty result is not an error: the query worked but nothing matched.
    if (m_grid->rows() == 0) {
        MessageBox::information(this, QStringLiteral("没有符合条件的信息，请重新输入过滤条件！"),
                                kCaption);
        // Clearing the box fires textChanged, so this method runs again with blank text and brings
        // the full list back.
        m_text->clear();
    }
}

// Combines the date range with the text, if there is any. With a blank box and the check box off,
// both parts are switched off and the filter sets no limit.
void FrmListPost::dateQuery()
{
    const QString text = m_text->text().trimmed();
    HistoryQuery::Filter filter;
    filter.column = m_column;
    filter.text = text;
    filter.useText = !text.isEmpty();
    filter.useDates = m_useDates->isChecked();
    filter.start = m_start->date();
    filter.end = m_end->date();
    // A condition is needed only when there is text to look for; dates alone work without one.
    if (filter.useText && m_conditions->currentText().isEmpty()) {
        MessageBox::information(this, kChooseCondition, kCaption);
        return;
    }
    GridRowSource source;
    QString error;
    const bool ok =
        HistoryQuery::listSource(filter, &source, &error) && m_grid->showKeys(source, &error);
    if (!ok) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    m_grid->setColumnHidden(kFidColumn, true);
    if (m_grid->rows() == 0) {
        MessageBox::information(
            this, QStringLiteral("在选择的日期范围内没有符合条件的信息，请重新选择查询日期！"),
            kCaption);
        // If the box held text, clearing it runs filterTextChanged, which loads the list anew. If
        // it was already empty no signal comes and the grid stays empty.
        m_text->clear();
    }
}

// Sets the button to the opposite of the clicked row's state: a posted row offers to cancel, any
// other row offers to mark.
void FrmListPost::rowClicked(int, int row)
{
    // Records start at row 1; smaller numbers are not records.
    if (row < 1)
        return;
    m_mark->setText(m_grid->text(kPostedColumn, row).trimmed() == HistoryQuery::kPosted ? kUnmark
                                                                                        : kMark);
}

// Needs a valid current row, so callers check for one first. Text that is not a number would give
// 0.
int FrmListPost::currentFid() const
{
    return m_grid->text(kFidColumn, m_grid->currentRow()).toInt();
}

void FrmListPost::markOrUnmark()
{
    if (m_grid->rows() == 0 || m_grid->currentRow() < 1) {
        MessageBox::information(this, QStringLiteral("没有可确认寄出的记录！"), kCaption);
        return;
    }
    // Read before the question is asked, so the wording, the database write and the new caption
    // all follow the same choice.
    const bool mark = m_mark->text() == kMark;
    if (!MessageBox::question(this,
                              mark ? QStringLiteral("确认当前记录的信件已寄出吗?")
                                   : QStringLiteral("取消当前记录的信件已寄出吗?"),
                              kCaption))
        return;
    QString error;
    // The database is written first; on failure the cell and the button keep showing the stored
    // state.
    if (!HistoryQuery::setPosted(currentFid(), mark, &error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    // Only this cell is changed, so the filter, the sorting and the current row stay as they are.
    // A row marked under a filter on this column stays visible until the next query.
    m_grid->setText(kPostedColumn, m_grid->currentRow(),
                    mark ? HistoryQuery::kPosted : HistoryQuery::kNotPosted);
    m_mark->setText(mark ? kUnmark : kMark);
}

// Deletes the record of the current row after a confirmation. The reload that follows shows the
// full list, even if a filter was in use.
void FrmListPost::deleteCurrent()
{
    if (m_grid->rows() == 0 || m_grid->currentRow() < 1) {
        MessageBox::information(this, QStringLiteral("没有可删除的记录！"), kCaption);
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("确认删除当前记录吗?"), kCaption))
        return;
    QString error;
    if (!HistoryQuery::deleteOne(currentFid(), &error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    showFullList();
}

// The delete is given no filter, so a narrowed list does not limit it to the rows on show. An
// empty grid stops it before the question.
void FrmListPost::deleteAllRecords()
{
    if (m_grid->rows() == 0) {
        MessageBox::information(this, QStringLiteral("没有可删除的记录！"), kCaption);
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("确认删除所有数据记录吗?"), kCaption))
        return;
    QString error;
    if (!HistoryQuery::deleteAll(&error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    // Loads the list again so that the grid reflects the table after the delete.
    showFullList();
}
