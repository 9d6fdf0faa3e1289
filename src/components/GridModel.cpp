/*
 * Holds a grid of texts with column captions and offers it to Qt views as a table model. Qt's
 * overrides count rows and columns from 0, while the grid's own methods count from 1 and use row 0
 * for the captions, so they subtract 1 before touching the cells. Captions, hidden flags and next
 * sort directions are lists kept as long as the column count. Whole results come in through
 * showStatement, showQuery or showRows, which end in replaceContents and its single model reset;
 * smaller edits send their own signals.
 */
#include "components/GridModel.h"

#include "components/GridSorter.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "components/SqliteRowReader.h"
#include "db/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cells.rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cells.columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_cells.text(index.row(), index.column()).toString();
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    m_cells.setText(index.row(), index.column(), value.toString());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_captions.value(section);
    // Vertical headers show the row number counted from 1, the same number the grid's own methods
    // take.
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // With fewer than two rows there is nothing to move, so no layout signals are sent.
    if (column < 0 || column >= columns() || rows() < 2)
        return;
    const std::vector<int> newOrder = GridSorter::order(m_cells, column, order);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newOrder gives the old row for each new position; persistent indexes need the inverse. For
    // newOrder {2, 0, 1}, old row 2 moves to 0, old row 0 to 1 and old row 1 to 2, so newRowOf is
    // {1, 2, 0}.
    std::vector<int> newRowOf(newOrder.size());
    for (size_t i = 0; i < newOrder.size(); ++i)
        newRowOf[newOrder[i]] = int(i);
    m_cells.reorderRows(newOrder);
    // Read only after layoutAboutToBeChanged, because views may create persistent indexes in
    // answer to that signal. Without the remapping, selections and the current cell would stay at
    // their old row numbers and point at other data.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows > this->rows()) {
        // Qt wants the first and last new row, both included: growing from 3 to 5 rows announces 3
        // to 4. The signal must come before the cells change.
        beginInsertRows({}, this->rows(), rows - 1);
        m_cells.resize(rows, columns());
        endInsertRows();
    } else if (rows < this->rows()) {
        beginRemoveRows({}, rows, this->rows() - 1);
        m_cells.resize(rows, columns());
        endRemoveRows();
    }
}

void GridModel::setColumns(int columns)
{
    columns = std::max(columns, 0);
    const int old = this->columns();
    if (columns > old)
        beginInsertColumns({}, old, columns - 1);
    else if (columns < old)
        beginRemoveColumns({}, columns, old - 1);
    else
        return;
    // The cells and the three per-column lists change together between the begin and end calls, so
    // a view never sees a column without its caption or flags. Added columns start visible, with
    // ascending as their first sort.
    m_cells.resize(rows(), columns);
    m_captions.resize(columns);
    m_hidden.resize(columns);
    m_nextCaptionSort.resize(columns, Qt::AscendingOrder);
    if (columns > old)
        endInsertColumns();
    else
        endRemoveColumns();
}

bool GridModel::validCell(int column, int row) const
{
    return column >= 1 && column <= columns() && row >= 1 && row <= rows();
}

QString GridModel::text(int column, int row) const
{
    if (row == 0)
        return caption(column);
    // A position outside the grid reads as a null string, and setText ignores it, so callers need
    // not check ranges first.
    if (!validCell(column, row))
        return {};
    return m_cells.text(row - 1, column - 1).toString();
}

void GridModel::setText(int column, int row, const QString& text)
{
    if (row == 0) {
        setCaption(column, text);
        return;
    }
    if (!validCell(column, row))
        return;
    m_cells.setText(row - 1, column - 1, text);
    const QModelIndex i = index(row - 1, column - 1);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::setRowTexts(int row, int firstColumn, const QStringList& texts)
{
    if (row == 0) {
        for (int i = 0; i < texts.size(); ++i)
            setCaption(firstColumn + i, texts.at(i));
        return;
    }
    // Tracks the last column really written, so that one dataChanged covers the whole run. With 5
    // columns, three texts from column 4 fill 4 and 5, skip 6, and the signal spans model columns
    // 3 to 4.
    int last = firstColumn - 1;
    for (int i = 0; i < texts.size(); ++i) {
        const int column = firstColumn + i;
        if (!validCell(column, row))
            continue;
        m_cells.setText(row - 1, column - 1, texts.at(i));
        last = column;
    }
    if (last >= firstColumn && firstColumn >= 1)
        Q_EMIT dataChanged(index(row - 1, firstColumn - 1), index(row - 1, last - 1),
                           {Qt::DisplayRole, Qt::EditRole});
}

QStringList GridModel::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 1; c <= columns(); ++c)
        texts.append(text(c, row));
    return texts;
}

void GridModel::clearTexts()
{
    m_cells.clearTexts();
    // index(0, 0) is valid only in a grid with at least one row and one column, so an empty grid
    // sends nothing.
    if (rows() > 0 && columns() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, columns() - 1),
                           {Qt::DisplayRole, Qt::EditRole});
}

QString GridModel::caption(int column) const
{
    return m_captions.value(column - 1);
}

void GridModel::setCaption(int column, const QString& caption)
{
    if (column < 1 || column > columns())
        return;
    m_captions[column - 1] = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

void GridModel::setCaptions(const QStringList& captions)
{
    // The grid widens to take all captions but never narrows; columns beyond the list keep the
    // captions they have.
    if (captions.size() > columns())
        setColumns(int(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
        m_captions[i] = captions.at(i);
    if (!captions.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(captions.size()) - 1);
}

void GridModel::insertRowAt(int row)
{
    // One past the last row is allowed and appends: with 3 rows, row 4 is accepted and row 5 is
    // ignored.
    if (row < 1 || row > rows() + 1)
        return;
    beginInsertRows({}, row - 1, row - 1);
    m_cells.insertRows(row - 1, 1);
    endInsertRows();
}

void GridModel::deleteRowAt(int row)
{
    if (row < 1 || row > rows())
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_cells.removeRows(row - 1, 1);
    endRemoveRows();
}

bool GridModel::isColumnHidden(int column) const
{
    return m_hidden.value(column - 1, false);
}

void GridModel::setColumnHidden(int column, bool hidden)
{
    // An unchanged flag returns early, so columnHiddenChanged is sent for real changes only.
    if (column < 1 || column > columns() || m_hidden[column - 1] == hidden)
        return;
    m_hidden[column - 1] = hidden;
    Q_EMIT columnHiddenChanged(column, hidden);
}

bool GridModel::showQuery(QSqlQuery& query, QString* error)
{
    const QSqlRecord record = query.record();
    QStringList captions;
    for (int i = 0; i < record.count(); ++i)
        captions.append(Schema::spelledColumn(record.fieldName(i)));
    // Where the native reader can take over the running query it reads the remaining rows;
    // otherwise Qt's driver fetches them one by one below.
    if (SqliteRowReader::canContinue(query)) {
        bool ok = true;
        replaceContents(captions, [&](CellStore& cells) {
            ok = SqliteRowReader::readRest(query, cells, error);
        });
        return ok;
    }
    const int count = record.count();
    showRows(captions, [&](QStringList& row) {
        if (!query.next())
            return false;
        row.resize(count);
        for (int i = 0; i < count; ++i) {
            const QVariant value = query.value(i);
            row[i] = value.isNull() ? QString() : value.toString();
        }
        return true;
    });
    // next() returns false both at the end of the rows and on a failure; only lastError() tells
    // them apart. Rows read before a failure stay in the grid.
    if (!query.lastError().isValid())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool GridModel::showStatement(const QString& statement, const QVariantList& values, QString* error)
{
    return showStatement(Database::SharedConnection(), statement, values, error);
}

bool GridModel::showStatement(const QSqlDatabase& db, const QString& statement,
                              const QVariantList& values, QString* error)
{
    // Both ways run the statement before the grid is touched, so a statement that cannot be
    // prepared or executed leaves the old contents in place.
    if (!SqliteRowReader::canRead(db)) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!Sql::exec(query, statement, values, error))
            return false;
        return showQuery(query, error);
    }
    SqliteRowReader reader(db);
    if (!reader.prepare(statement, values, error))
        return false;
    bool ok = true;
    replaceContents(reader.columnNames(),
                    [&](CellStore& cells) { ok = reader.readAll(cells, error); });
    return ok;
}

void GridModel::showRows(const QStringList& captions, const std::function<bool(QStringList&)>& next)
{
    replaceContents(captions, [&](CellStore& cells) {
        // The same list is handed to next() for every row, so the callback must overwrite what the
        // previous row left in it.
        QStringList row;
        while (next(row))
            cells.appendRow(row);
    });
}

// Swaps captions and cells inside one model reset, so filling needs no signal per row. `fill` must
// write to the store directly and must not call the grid's signalling methods, which would nest
// inside the reset.
void GridModel::replaceContents(const QStringList& captions,
                                const std::function<void(CellStore&)>& fill)
{
    beginResetModel();
    const int columns = int(captions.size());
    m_cells.restart(columns);
    m_captions = captions;
    // Only resized, not cleared: a column hidden before stays hidden when new contents arrive, as
    // long as its position still exists.
    m_hidden.resize(columns);
    // fill() resets the existing entries; the resize after it gives added columns the same
    // ascending start.
    m_nextCaptionSort.fill(Qt::AscendingOrder);
    m_nextCaptionSort.resize(columns, Qt::AscendingOrder);
    fill(m_cells);
    endResetModel();
}

// Sorts by a caption and returns the direction used, which alternates for each column separately:
// ascending first, then descending. Calling sort() directly does not disturb that sequence, and
// new contents restart it.
Qt::SortOrder GridModel::sortByCaption(int column)
{
    if (column < 1 || column > columns())
        return Qt::AscendingOrder;
    const Qt::SortOrder order = m_nextCaptionSort[column - 1];
    m_nextCaptionSort[column - 1] =
        order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column - 1, order);
    return order;
}
