#include "4-widgets/DataGrid.h"

#include "3-components/GridModel.h"
#include "3-components/GridQuery.h"
#include "4-widgets/GridLook.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("FpSpreadMain"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setModel(m_model);
    ApplyGridLook(m_view);
    // One line per row; a text longer than its column ends in "…".
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->horizontalHeader()->setDefaultSectionSize(110);
    m_view->horizontalHeader()->setSectionsClickable(true);
    // Widths from the first screenful or two of rows: a filter refits them
    // on every keystroke.
    m_view->horizontalHeader()->setResizeContentsPrecision(50);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    connect(m_model, &GridModel::hiddenChanged, m_view, &QTableView::setColumnHidden);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        syncHiddenColumns();
        makeFirstRowCurrent();
        clearSortArrow(); // new rows come in the order they were read
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &DataGrid::syncHiddenColumns);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::makeFirstRowCurrent);

    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { Q_EMIT cellClicked(i.column() + 1, i.row() + 1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        Q_EMIT cellDoubleClicked(i.column() + 1, i.row() + 1);
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DataGrid::captionClicked);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { Q_EMIT cellDoubleClicked(section + 1, 0); });
    // The active cell's row number also changes when rows move under it
    // (sorting, inserting, deleting): every change is reported.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::reportCurrentRow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DataGrid::reportCurrentRow);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::reportCurrentRow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::reportCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::reportCurrentRow);
}

bool DataGrid::showQuery(QSqlQuery& query, QString* error)
{
    dropPending();
    const bool ok = GridQuery::show(*m_model, query, error);
    fitColumnWidths();
    return ok;
}

bool DataGrid::showStatement(const QString& statement, const QVariantList& values, QString* error)
{
    dropPending();
    if (!GridQuery::showStatement(*m_model, statement, values, error))
        return false;
    fitColumnWidths();
    return true;
}

bool DataGrid::showKeys(const GridRowSource& source, QString* error)
{
    dropPending();
    if (!m_model->showKeys(source, error))
        return false;
    fitColumnWidths();
    return true;
}

bool DataGrid::showFirstKeys(const GridRowSource& source, QString* error)
{
    dropPending();
    QHeaderView* numbers = m_view->verticalHeader();
    const int shownWidth = numbers->isVisible() ? numbers->width() : 0;
    if (!m_model->showFirstKeys(source, error))
        return false;
    // Until the rest come the row numbers keep the width they had, so that
    // the columns move at most once (to the whole list's count), not first to
    // the first screen's and then back.
    m_rowNumbersMinimum = numbers->minimumWidth();
    numbers->setMinimumWidth(std::max(m_rowNumbersMinimum, shownWidth));
    fitColumnWidths();
    return true;
}

void DataGrid::dropPending()
{
    m_afterPaint = {};
    if (m_rowNumbersMinimum >= 0)
        m_view->verticalHeader()->setMinimumWidth(std::exchange(m_rowNumbersMinimum, -1));
}

void DataGrid::whenPainted(std::function<void()> fn)
{
    ++m_afterPaintCount;
    m_afterPaint = std::move(fn);
    if (!m_view->viewport()->isVisible())
        finishPending();
}

void DataGrid::finishPending()
{
    const auto fn = std::exchange(m_afterPaint, {});
    dropPending();
    if (fn)
        fn();
}

void DataGrid::fitColumnWidths()
{
    // Widths from the captions and the first rows (the header's resize
    // precision); measuring every row of a long list would cost more than
    // showing it.
    m_view->resizeColumnsToContents();
    QHeaderView* header = m_view->horizontalHeader();
    // A little air beside each caption, so that no font draws it cut.
    const int air = m_view->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // No column wider than twenty Chinese characters (or its caption): a long
    // address is cut short with "…" rather than pushing the columns after it
    // off the screen.
    const int widest = m_view->fontMetrics().horizontalAdvance(QString(20, QChar(0x4E2D)));
    int last = -1;
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int caption = m_view->fontMetrics().horizontalAdvance(
                                m_model->headerData(c, Qt::Horizontal).toString()) +
                            air;
        header->resizeSection(c, qMin(header->sectionSize(c) + air, qMax(widest, caption + air)));
        total += header->sectionSize(c);
        last = c;
    }
    // The last shown column takes the room left, so a wide window shows no
    // empty half beside narrow columns.
    const int room = m_view->viewport()->width() - total - 2;
    if (last >= 0 && room > 0 && isVisible())
        header->resizeSection(last, header->sectionSize(last) + room);
}

void DataGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window's own font and style apply only now: widths measured while
    // it was built would cut the captions.
    if (!m_shown) {
        m_shown = true;
        // After the layout has given the grid its size.
        QMetaObject::invokeMethod(this, &DataGrid::fitColumnWidths, Qt::QueuedConnection);
    }
}

int DataGrid::rows() const
{
    return m_model->rowCount();
}

void DataGrid::setRows(int rows)
{
    m_model->setRowCount(rows);
}

int DataGrid::columns() const
{
    return m_model->columnCount();
}

void DataGrid::setColumns(int columns)
{
    m_model->setColumnCount(columns);
}

QString DataGrid::text(int column, int row) const
{
    return row == 0 ? caption(column) : m_model->cellText(row - 1, column - 1);
}

void DataGrid::setText(int column, int row, const QString& text)
{
    setRowTexts(row, column, {text});
}

void DataGrid::setRowTexts(int row, int firstColumn, const QStringList& texts)
{
    if (row != 0) {
        m_model->setCellTexts(row - 1, firstColumn - 1, texts);
        return;
    }
    for (int i = 0; i < texts.size(); ++i)
        m_model->setColumnCaption(firstColumn - 1 + i, texts.at(i));
}

QStringList DataGrid::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 1; c <= columns(); ++c)
        texts.append(text(c, row));
    return texts;
}

QString DataGrid::caption(int column) const
{
    return m_model->columnCaption(column - 1);
}

void DataGrid::setCaptions(const QStringList& captions)
{
    m_model->setCaptions(captions);
}

void DataGrid::insertRowAt(int row)
{
    m_model->insertRows(row - 1, 1);
}

void DataGrid::deleteRowAt(int row)
{
    m_model->removeRows(row - 1, 1);
}

bool DataGrid::isColumnHidden(int column) const
{
    return m_model->isHidden(column - 1);
}

void DataGrid::setColumnHidden(int column, bool hidden)
{
    m_model->setHidden(column - 1, hidden);
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int DataGrid::currentColumn() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void DataGrid::setCurrentCell(int column, int row)
{
    const QModelIndex i = m_model->index(row - 1, column - 1);
    if (i.isValid())
        m_view->setCurrentIndex(i);
}

void DataGrid::setCaptionSorting(bool enabled)
{
    m_captionSorting = enabled;
    m_view->horizontalHeader()->setSortIndicatorShown(enabled);
    clearSortArrow();
}

void DataGrid::clearSortArrow()
{
    // The arrow shows only on a column the rows are sorted by.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void DataGrid::captionClicked(int section)
{
    finishPending(); // the order of every row, not of the first ones
    if (m_captionSorting && isEnabled()) {
        const Qt::SortOrder order = m_model->sortByCaptionClick(section);
        m_view->horizontalHeader()->setSortIndicator(section, order);
        m_view->scrollTo(m_view->currentIndex());
    }
    Q_EMIT cellClicked(section + 1, 0);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Paint && m_afterPaint) {
        // Called after this paint is done and shown (an event posted while
        // painting is delivered in the next pass), unless a new list or its
        // own call came first.
        QMetaObject::invokeMethod(
            this,
            [this, count = m_afterPaintCount] {
                if (count == m_afterPaintCount)
                    finishPending();
            },
            Qt::QueuedConnection);
    }
    if (watched == m_view && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Tab still moves the focus; every other character goes to the window
        // rather than to the view's type-ahead search.
        if (!text.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            Q_EMIT characterTyped(int(text.toUcs4().value(0)));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::reportCurrentRow()
{
    const int row = currentRow();
    if (row == m_reportedRow)
        return;
    m_reportedRow = row;
    Q_EMIT currentRowChanged(row);
}

void DataGrid::syncHiddenColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnHidden(c, m_model->isHidden(c));
}

void DataGrid::makeFirstRowCurrent()
{
    if (m_view->currentIndex().isValid() || m_model->rowCount() == 0)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_model->isHidden(c)) {
            m_view->setCurrentIndex(m_model->index(0, c));
            return;
        }
}
