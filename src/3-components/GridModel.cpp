/*
 * Presents a flat table to Qt views while the cells themselves live in an exchangeable GridRows
 * store. The row count comes from that store and the column count from the caption list, so the
 * store, captions, hidden flags and next sort directions must change together. Edits go to the
 * store and are then announced by signals; changes of size or order are bracketed by the matching
 * begin and end signals. Whole contents arrive through replaceRows, which swaps the store inside a
 * model reset. A list read by key can later grow at its end through extendKeys.
 */
#include "3-components/GridModel.h"

#include "3-components/KeyedGridRows.h"
#include "3-components/MemoryGridRows.h"

// Starts with an empty store, so that m_rows can be used without a null test.
GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::make_unique<MemoryGridRows>(0))
{
}

// Defined here because the header only forward-declares GridRows, which unique_ptr must see
// complete to delete.
GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows->count();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // toString() copies the text, because the store's view may end when another row is read.
    return m_rows->cell(index.row(), index.column()).toString();
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    m_rows->setTexts(index.row(), index.column(), {value.toString()});
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_captions.value(section);
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable views open no editor, yet setData still accepts writes from code.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount() || rowCount() < 2)
        return;
    // Entry i is the old row that moves to position i; after an empty result nothing is moved or
    // signalled.
    const std::vector<int> newOrder = m_rows->sortedOrder(column, order);
    if (newOrder.empty())
        return;
    // Must precede the reorder and the reading of persistentIndexList, as views may save their
    // positions as persistent indexes on this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of newOrder: with {2, 0, 1}, old row 2 goes to 0, row 0 to 1 and row 1 to 2.
    std::vector<int> newRowOf(newOrder.size());
    for (size_t i = 0; i < newOrder.size(); ++i)
        newRowOf[size_t(newOrder[i])] = int(i);
    m_rows->reorder(newOrder);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    const int old = rowCount();
    if (rows > old)
        insertRows(old, rows - old);
    else if (rows < old)
        removeRows(rows, old - rows);
}

bool GridModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    // The last row is inclusive: two rows inserted at 3 give the range 3 to 4.
    beginInsertRows({}, row, row + count - 1);
    m_rows->insertEmpty(row, count);
    endInsertRows();
    return true;
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows->remove(row, count);
    endRemoveRows();
    return true;
}

void GridModel::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    const int old = columnCount();
    // Announced before m_captions is resized, because columnCount() reads its size and Qt expects
    // the old count here.
    if (columns > old)
        beginInsertColumns({}, old, columns - 1);
    else if (columns < old)
        beginRemoveColumns({}, columns, old - 1);
    else
        return;
    m_rows->setColumnCount(columns);
    m_captions.resize(columns);
    // New columns start visible, and ascending on their first click.
    m_hidden.resize(columns);
    m_nextCaptionSort.resize(columns, Qt::AscendingOrder);
    if (columns > old)
        endInsertColumns();
    else
        endRemoveColumns();
}

bool GridModel::validCell(int row, int column) const
{
    return column >= 0 && column < columnCount() && row >= 0 && row < rowCount();
}

QString GridModel::cellText(int row, int column) const
{
    return validCell(row, column) ? m_rows->cell(row, column).toString() : QString();
}

void GridModel::setCellText(int row, int column, const QString& text)
{
    setCellTexts(row, column, {text});
}

void GridModel::setCellTexts(int row, int firstColumn, const QStringList& texts)
{
    if (!validCell(row, firstColumn) || texts.isEmpty())
        return;
    m_rows->setTexts(row, firstColumn, texts);
    // Texts past the last column are not announced: with 5 columns, four texts from column 3 give
    // min(5, 7) - 1 = 4.
    const int last = std::min(columnCount(), firstColumn + int(texts.size())) - 1;
    Q_EMIT dataChanged(index(row, firstColumn), index(row, last), {Qt::DisplayRole, Qt::EditRole});
}

QStringList GridModel::cellTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c)
        texts.append(cellText(row, c));
    return texts;
}

// The new store is sized from the old one, which still answers rowCount() while the arguments are
// evaluated.
void GridModel::clearTexts()
{
    // Rows read by key become empty rows in memory: nothing is read again.
    m_rows = std::make_unique<MemoryGridRows>(columnCount(), rowCount());
    // Has to match the kind of store, as extendKeys casts by this flag.
    m_keyed = false;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole, Qt::EditRole});
}

QString GridModel::columnCaption(int column) const
{
    return m_captions.value(column);
}

void GridModel::setColumnCaption(int column, const QString& caption)
{
    if (column < 0 || column >= columnCount())
        return;
    m_captions[column] = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setCaptions(const QStringList& captions)
{
    if (captions.size() > columnCount())
        setColumnCount(int(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
        m_captions[i] = captions.at(i);
    if (!captions.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(captions.size()) - 1);
}

bool GridModel::isHidden(int column) const
{
    return m_hidden.value(column, false);
}

void GridModel::setHidden(int column, bool hidden)
{
    if (column < 0 || column >= columnCount() || m_hidden[column] == hidden)
        return;
    m_hidden[column] = hidden;
    Q_EMIT hiddenChanged(column, hidden);
}

void GridModel::showRows(const QStringList& captions, std::unique_ptr<GridRows> rows)
{
    replaceRows(captions, std::move(rows), false);
}

void GridModel::showRows(const QStringList& captions, const std::function<bool(QStringList&)>& next)
{
    auto rows = std::make_unique<MemoryGridRows>(int(captions.size()));
    // The same list is passed to each next() call, so next must overwrite what the previous row
    // left.
    QStringList row;
    while (next(row))
        rows->cells().appendRow(row);
    replaceRows(captions, std::move(rows), false);
}

void GridModel::replaceRows(const QStringList& captions, std::unique_ptr<GridRows> rows, bool keyed)
{
    beginResetModel();
    const int columns = int(captions.size());
    m_rows = std::move(rows);
    m_keyed = keyed;
    m_captions = captions;
    // Hidden flags are kept by position for the columns that remain, while the sort directions
    // start afresh.
    m_hidden.resize(columns);
    m_nextCaptionSort.fill(Qt::AscendingOrder);
    m_nextCaptionSort.resize(columns, Qt::AscendingOrder);
    endResetModel();
}

Qt::SortOrder GridModel::sortByCaptionClick(int column)
{
    if (column < 0 || column >= columnCount())
        return Qt::AscendingOrder;
    const Qt::SortOrder order = m_nextCaptionSort[column];
    // The direction flips even when sort() finds nothing to do.
    m_nextCaptionSort[column] =
        order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, order);
    return order;
}

QStringView GridModel::cell(int rowIndex, int columnIndex) const
{
    // Unlike cellText, this makes no range check of its own: the caller must pass a valid cell.
    return m_rows->cell(rowIndex, columnIndex);
}

bool GridModel::showKeys(const GridRowSource& source, QString* error)
{
    if (source.keys.size() <= GridRowSource::readWholeUpTo()) {
        QList<QStringList> rows;
        // Fetched before anything is replaced, so a failed read leaves the grid as it was.
        if (!source.fetch(source.keys, &rows, error))
            return false;
        qsizetype next = 0;
        // Goes through the row-by-row overload, so the rows end up in memory and m_keyed is false.
        showRows(source.captions, [&](QStringList& row) {
            if (next >= rows.size())
                return false;
            row = rows.at(next++);
            return true;
        });
        return true;
    }
    return showFirstKeys(source, error);
}

bool GridModel::showFirstKeys(const GridRowSource& source, QString* error)
{
    // The first page is read now, so that a list that cannot be read at all
    // says so and keeps what it showed.
    QList<QStringList> first;
    if (!source.fetch(source.keys.mid(0, KeyedGridRows::kPageRows), &first, error))
        return false;
    replaceRows(source.captions, std::make_unique<KeyedGridRows>(source, first), true);
    return true;
}

bool GridModel::extendKeys(const QList<int>& keys)
{
    // The cast is valid because showFirstKeys, the one place that has m_keyed set, stores a
    // KeyedGridRows.
    auto* keyed = m_keyed ? static_cast<KeyedGridRows*>(m_rows.get()) : nullptr;
    if (!keyed || !keyed->leadsTo(keys))
        return false;
    const int shown = keyed->count();
    // Nothing to add, and beginInsertRows does not accept an empty range.
    if (keys.size() == shown)
        return true;
    // With 200 rows shown and 1000 keys, the new rows are 200 to 999.
    beginInsertRows({}, shown, int(keys.size()) - 1);
    keyed->extendTo(keys);
    endInsertRows();
    return true;
}
