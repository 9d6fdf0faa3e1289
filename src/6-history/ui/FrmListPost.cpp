#include "6-history/ui/FrmListPost.h"

#include "1-platform/AppSettings.h"
#include "1-platform/Clock.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "3-components/GridModel.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/ExportFileChoice.h"
#include "4-widgets/SelectionScope.h"
#include "4-widgets/ToolBarActions.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ui/SettingsNotices.h"
#include "6-history/HistoryQuery.h"
#include "6-history/HistoryRows.h"
#include "6-history/HistoryTextIndex.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kCaption = kProgramCaption;
const QString kMark = QStringLiteral("确认寄出");
const QString kUnmark = QStringLiteral("取消寄出");
const QString kChooseCondition = QStringLiteral("请从左侧下拉框中选择查询条件后再输入查询内容！");
constexpr int kPostedColumn = 3;
constexpr int kFidColumn = 12;
// A history up to this long is read whole when the window opens (a few
// milliseconds); a longer one shows this many rows first, then every row.
constexpr int kReadWholeAtOpen = 20000;
constexpr int kFirstScreenRows = 200;

} // namespace

FrmListPost::FrmListPost(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmListPost"));
    setWindowTitle(QStringLiteral("历史信封数据查询"));
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBarFrm"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_mark = addToolAction(bar, "ToolBarQianShou", kMark, QStringLiteral("对当前记录确认签收"));
    QAction* remove = addToolAction(bar, "ToolBarDelete", QStringLiteral("删除记录"),
                                    QStringLiteral("删除当前记录"));
    QAction* clear = addToolAction(bar, "ToolBarClear", QStringLiteral("全部清空"),
                                   QStringLiteral("删除全部记录"));
    bar->addSeparator();
    QAction* reprintAction = addToolAction(bar, "ToolBarReprint", QStringLiteral("重新打印"),
                                           QStringLiteral("重新打印选中的或列表中的全部信封"));
    QAction* exportAction = addToolAction(bar, "ToolBarExport", QStringLiteral("导出"),
                                          QStringLiteral("把列表中的全部记录导出为电子表格"));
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
        edit->setEnabled(false);
    }
    const QDate today = Clock::today();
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
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    // A narrow window takes room from the filter text, never from the dates
    // (in the window's own font, known only now).
    for (QDateEdit* edit : {m_start, m_end})
        edit->setMinimumWidth(edit->sizeHint().width() + edit->fontMetrics().averageCharWidth());
    // At 150 % on a 1366x768 screen only about 911x512 points are left:
    // the window never opens taller or wider than the screen's free area.
    QSize size(1000, 640);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size());
    resize(size);

    if (showFirstScreen())
        m_grid->view()->viewport()->installEventFilter(this);

    connect(m_conditions, &QComboBox::currentTextChanged, this, &FrmListPost::conditionChosen);
    connect(m_text, &QLineEdit::textChanged, this, &FrmListPost::filterTextChanged);
    connect(m_useDates, &QCheckBox::toggled, this, [this](bool on) {
        m_start->setEnabled(on);
        m_end->setEnabled(on);
        dateQuery();
    });
    connect(m_start, &QDateEdit::dateChanged, this, &FrmListPost::dateQuery);
    connect(m_end, &QDateEdit::dateChanged, this, &FrmListPost::dateQuery);
    connect(m_grid, &DataGrid::cellClicked, this, &FrmListPost::rowClicked);
    connect(m_mark, &QAction::triggered, this, &FrmListPost::markOrUnmark);
    connect(remove, &QAction::triggered, this, &FrmListPost::deleteCurrent);
    connect(clear, &QAction::triggered, this, &FrmListPost::deleteAllRecords);
    connect(reprintAction, &QAction::triggered, this, &FrmListPost::reprint);
    connect(exportAction, &QAction::triggered, this, &FrmListPost::exportList);
    connect(refresh, &QAction::triggered, this, &FrmListPost::showFullList);
    connect(sort, &QAction::triggered, this, [this] {
        MessageBox::information(
            this,
            QStringLiteral("点击历史信封数据信息列表中各列标题即可按点击的标题进行升降序排列！"),
            kCaption);
    });
    connect(www, &QAction::triggered, this,
            [this] { SettingsNotices::openWebPage(this, QUrl(AppSettings::makerSiteUrl())); });
    connect(exit, &QAction::triggered, this, &QDialog::close);
}

void FrmListPost::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_grid->rows() > 0 || m_grid->columns() > 0)
        m_grid->setFocus();
}

bool FrmListPost::showFirstScreen()
{
    GridRowSource source;
    QString error;
    if (Database::isShared() || !HistoryQuery::firstRows(kReadWholeAtOpen + 1, &source, &error)) {
        showFullList();
        return false;
    }
    const bool whole = source.keys.size() <= kReadWholeAtOpen;
    if (!whole)
        source.keys.resize(kFirstScreenRows);
    if (!m_grid->showKeys(source, &error)) {
        MessageBox::error(this, error, kCaption);
        return false;
    }
    m_grid->setColumnHidden(kFidColumn, true);
    m_shown = HistoryQuery::fullListStatement();
    m_firstScreenOnly = !whole;
    return m_firstScreenOnly;
}

bool FrmListPost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_grid->view()->viewport()) {
        // Once painted, the rest is read on the next turn of the event loop.
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &FrmListPost::showEveryRowAfterFirstScreen,
                                  Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void FrmListPost::showEveryRowAfterFirstScreen()
{
    if (!m_firstScreenOnly) // a filter or a refresh has shown other rows since
        return;
    // The current row and the scrolled place stay where they were.
    QTableView* view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    const int scrolled = view->verticalScrollBar()->value();
    if (!showFullListOr(kCaption))
        return;
    if (current.isValid())
        view->setCurrentIndex(m_grid->model()->index(current.row(), current.column()));
    view->verticalScrollBar()->setValue(scrolled);
}

bool FrmListPost::showFullListOr(const QString& caption)
{
    m_firstScreenOnly = false;
    QString error;
    GridRowSource source;
    if (!HistoryQuery::listSource(HistoryQuery::Filter(), &source, &error) ||
        !m_grid->showKeys(source, &error)) {
        MessageBox::error(this, error, caption);
        return false;
    }
    m_grid->setColumnHidden(kFidColumn, true);
    m_shown = HistoryQuery::fullListStatement();
    return true;
}

void FrmListPost::showFullList()
{
    showFullListOr(kCaption);
}

void FrmListPost::conditionChosen(const QString& text)
{
    const QString column = HistoryQuery::columnForCondition(text);
    if (column.isEmpty())
        return;
    m_column = column;
    // The column is read into memory now, before the first keystroke; a
    // failure is told by the filter itself.
    HistoryTextIndex::readColumn(column, nullptr);
}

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
    // The grid reads the rows as it needs them; export and reprint take every
    // row of the same filter from its statement.
    GridRowSource source;
    HistoryQuery::Statement statement;
    QString error;
    if (!HistoryQuery::listSource(filter, &source, &error) || !m_grid->showKeys(source, &error) ||
        !HistoryQuery::filteredStatement(filter, &statement, &error)) {
        MessageBox::error(this, QStringLiteral("查询失败！\n") + error);
        return;
    }
    m_firstScreenOnly = false;
    m_shown = statement;
    m_grid->setColumnHidden(kFidColumn, true);
    if (m_grid->rows() == 0) {
        MessageBox::information(this, QStringLiteral("没有符合条件的信息，请重新输入过滤条件！"),
                                kCaption);
        m_text->clear();
    }
}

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
    if (filter.useText && m_conditions->currentText().isEmpty()) {
        MessageBox::information(this, kChooseCondition, kCaption);
        return;
    }
    GridRowSource source;
    HistoryQuery::Statement statement;
    QString error;
    const bool ok = HistoryQuery::listSource(filter, &source, &error) &&
                    m_grid->showKeys(source, &error) &&
                    HistoryQuery::filteredStatement(filter, &statement, &error);
    if (!ok) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    m_firstScreenOnly = false;
    m_shown = statement;
    m_grid->setColumnHidden(kFidColumn, true);
    if (m_grid->rows() == 0) {
        MessageBox::information(
            this, QStringLiteral("在选择的日期范围内没有符合条件的信息，请重新选择查询日期！"),
            kCaption);
        m_text->clear();
    }
}

void FrmListPost::rowClicked(int, int row)
{
    if (row < 1)
        return;
    m_mark->setText(m_grid->text(kPostedColumn, row).trimmed() == HistoryQuery::kPosted ? kUnmark
                                                                                        : kMark);
}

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
    const bool mark = m_mark->text() == kMark;
    if (!MessageBox::question(this,
                              mark ? QStringLiteral("确认当前记录的信件已寄出吗?")
                                   : QStringLiteral("取消当前记录的信件已寄出吗?"),
                              kCaption))
        return;
    QString error;
    if (!HistoryQuery::setPosted(currentFid(), mark, &error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    m_grid->setText(kPostedColumn, m_grid->currentRow(),
                    mark ? HistoryQuery::kPosted : HistoryQuery::kNotPosted);
    m_mark->setText(mark ? kUnmark : kMark);
}

void FrmListPost::deleteCurrent()
{
    if (m_grid->rows() == 0 || m_grid->currentRow() < 1) {
        MessageBox::information(this, QStringLiteral("没有可删除的记录！"), kCaption);
        return;
    }
    if (!MessageBox::questionDefaultNo(this, QStringLiteral("确认删除当前记录吗?"), kCaption))
        return;
    QString error;
    if (!HistoryQuery::deleteOne(currentFid(), &error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    showFullList();
}

void FrmListPost::deleteAllRecords()
{
    if (m_grid->rows() == 0) {
        MessageBox::information(this, QStringLiteral("没有可删除的记录！"), kCaption);
        return;
    }
    if (!MessageBox::questionDefaultNo(this, QStringLiteral("确认删除所有数据记录吗?"), kCaption))
        return;
    QString error;
    if (!HistoryQuery::deleteAll(&error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    showFullList();
}

QList<int> FrmListPost::selectedFids() const
{
    QList<int> rows;
    if (QItemSelectionModel* selection = m_grid->view()->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            if (index.row() + 1 <= m_grid->rows())
                rows.append(index.row() + 1);
    std::sort(rows.begin(), rows.end()); // in the order the list shows them
    QList<int> fids;
    for (int row : rows)
        fids.append(m_grid->text(kFidColumn, row).toInt());
    return fids;
}

void FrmListPost::reprint()
{
    // Every row the filter shows comes from the database, whatever the grid
    // has loaded so far.
    QList<int> shown;
    QString error;
    if (!HistoryRows::fids(m_shown, &shown, &error)) {
        MessageBox::error(this, error, kCaption);
        return;
    }
    if (shown.isEmpty()) {
        MessageBox::information(this, QStringLiteral("没有可重新打印的信封！"), kCaption);
        return;
    }
    const QList<int> selected = selectedFids();
    const QList<int> fids = SelectionScope::choose(
        this,
        {QStringLiteral("重新打印选中的 %1 个信封，还是列表中的全部 %2 个？"),
         QStringLiteral("重新打印选中的 %1 个"), QStringLiteral("重新打印全部 %2 个")},
        kCaption, selected, shown);
    if (fids.isEmpty())
        return;
    Q_EMIT reprintRequested(fids);
}

void FrmListPost::exportList()
{
    if (m_grid->rows() == 0) {
        MessageBox::information(this, QStringLiteral("没有可导出的记录！"), kCaption);
        return;
    }
    const QString path = AskExportFile(this);
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("正在导出历史信封…"), QString(), 0, m_grid->rows() + 1,
                             this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QString reason;
    const bool ok = HistoryRows::exportTo(m_shown, path, &reason, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
    });
    progress.close();
    if (ok)
        MessageBox::information(this, QStringLiteral("历史信封数据导出成功！"), kCaption);
    else
        MessageBox::show(this,
                         reason.isEmpty() ? QStringLiteral("数据导出失败，请重试！")
                                          : QStringLiteral("数据导出失败，请重试！\n") + reason,
                         kCaption, MsgIcon::Warning);
}
