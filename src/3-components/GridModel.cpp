#include "3-components/GridModel.h"

#include "2-db/Database.h"
#include "2-db/Schema.h"
#include "2-db/Sql.h"
#include "3-components/GridSorter.h"
#include "3-components/SqliteRowReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Rows read by key at a time, and how many read rows are kept at most.
constexpr int kPageRows = 200;
constexpr int kKeptRows = 20000;
int windowedFromRows = 2000;
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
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
    if (m_windowed)
        return windowedRow(index.row()).value(index.column());
    return m_cells.text(index.row(), index.column()).toString();
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    if (m_windowed)
        setWindowedTexts(index.row(), index.column(), {value.toString()});
    else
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
    if (column < 0 || column >= columns() || rows() < 2)
        return;
    if (m_windowed) {
        sortWindowed(column, order);
        return;
    }
    const std::vector<int> newOrder = GridSorter::order(m_cells, column, order);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(newOrder.size());
    for (size_t i = 0; i < newOrder.size(); ++i)
        newRowOf[newOrder[i]] = int(i);
    m_cells.reorderRows(newOrder);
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
    if (m_windowed) {
        if (rows > this->rows()) {
            beginInsertRows({}, this->rows(), rows - 1);
            while (m_keys.size() < rows) {
                m_writtenRows.insert(m_nextLocalKey, QStringList(columns()));
                m_keys.append(m_nextLocalKey--);
            }
            endInsertRows();
        } else if (rows < this->rows()) {
            beginRemoveRows({}, rows, this->rows() - 1);
            while (m_keys.size() > rows)
                m_writtenRows.remove(m_keys.takeLast());
            endRemoveRows();
        }
        return;
    }
    if (rows > this->rows()) {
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
    m_cells.resize(m_windowed ? 0 : rows(), columns);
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
    if (!validCell(column, row))
        return {};
    if (m_windowed)
        return windowedRow(row - 1).value(column - 1);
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
    if (m_windowed)
        setWindowedTexts(row - 1, column - 1, {text});
    else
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
    int last = firstColumn - 1;
    if (m_windowed && row >= 1 && row <= rows() && firstColumn >= 1 && firstColumn <= columns()) {
        const QStringList fitting = texts.mid(0, columns() - firstColumn + 1);
        setWindowedTexts(row - 1, firstColumn - 1, fitting);
        last = firstColumn + int(fitting.size()) - 1;
    }
    for (int i = 0; i < texts.size() && !m_windowed; ++i) {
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
    if (m_windowed) {
        const int count = rows();
        leaveWindowed();
        m_cells.resize(count, columns());
    }
    m_cells.clearTexts();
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
    if (captions.size() > columns())
        setColumns(int(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
        m_captions[i] = captions.at(i);
    if (!captions.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(captions.size()) - 1);
}

void GridModel::insertRowAt(int row)
{
    if (row < 1 || row > rows() + 1)
        return;
    beginInsertRows({}, row - 1, row - 1);
    if (m_windowed) {
        m_writtenRows.insert(m_nextLocalKey, QStringList(columns()));
        m_keys.insert(row - 1, m_nextLocalKey--);
    } else {
        m_cells.insertRows(row - 1, 1);
    }
    endInsertRows();
}

void GridModel::deleteRowAt(int row)
{
    if (row < 1 || row > rows())
        return;
    beginRemoveRows({}, row - 1, row - 1);
    if (m_windowed)
        m_writtenRows.remove(m_keys.takeAt(row - 1));
    else
        m_cells.removeRows(row - 1, 1);
    endRemoveRows();
}

bool GridModel::isColumnHidden(int column) const
{
    return m_hidden.value(column - 1, false);
}

void GridModel::setColumnHidden(int column, bool hidden)
{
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
        QStringList row;
        while (next(row))
            cells.appendRow(row);
    });
}

void GridModel::replaceContents(const QStringList& captions,
                                const std::function<void(CellStore&)>& fill)
{
    beginResetModel();
    leaveWindowed();
    const int columns = int(captions.size());
    m_cells.restart(columns);
    m_captions = captions;
    m_hidden.resize(columns);
    m_nextCaptionSort.fill(Qt::AscendingOrder);
    m_nextCaptionSort.resize(columns, Qt::AscendingOrder);
    fill(m_cells);
    endResetModel();
}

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

QStringView GridModel::cell(int rowIndex, int columnIndex) const
{
    if (!m_windowed)
        return m_cells.text(rowIndex, columnIndex);
    const QStringList& row = windowedRow(rowIndex);
    return columnIndex < row.size() ? QStringView(row.at(columnIndex)) : QStringView();
}

int GridModel::windowedFrom()
{
    return windowedFromRows;
}

void GridModel::setWindowedFrom(int rows)
{
    windowedFromRows = rows;
}

bool GridModel::showKeys(const GridRowSource& source, QString* error)
{
    if (source.keys.size() <= windowedFromRows) {
        QList<QStringList> rows;
        if (!source.fetch(source.keys, &rows, error))
            return false;
        qsizetype next = 0;
        showRows(source.captions, [&](QStringList& row) {
            if (next >= rows.size())
                return false;
            row = rows.at(next++);
            return true;
        });
        return true;
    }
    // The first page is read now, so that a list that cannot be read at all
    // says so and keeps what it showed.
    QList<QStringList> first;
    const QList<int> firstKeys = source.keys.mid(0, kPageRows);
    if (!source.fetch(firstKeys, &first, error))
        return false;
    beginResetModel();
    leaveWindowed();
    const int columns = int(source.captions.size());
    m_cells.restart(columns);
    m_captions = source.captions;
    m_hidden.resize(columns);
    m_nextCaptionSort.fill(Qt::AscendingOrder);
    m_nextCaptionSort.resize(columns, Qt::AscendingOrder);
    m_windowed = true;
    m_source = source;
    m_keys = source.keys;
    for (qsizetype i = 0; i < firstKeys.size() && i < first.size(); ++i)
        m_readRows.insert(firstKeys.at(i), first.at(i));
    endResetModel();
    return true;
}

void GridModel::leaveWindowed()
{
    m_windowed = false;
    m_source = {};
    m_keys.clear();
    m_readRows.clear();
    m_writtenRows.clear();
}

const QStringList& GridModel::windowedRow(int rowIndex) const
{
    static const QStringList none;
    if (rowIndex < 0 || rowIndex >= m_keys.size())
        return none;
    const int key = m_keys.at(rowIndex);
    if (const auto written = m_writtenRows.constFind(key); written != m_writtenRows.cend())
        return *written;
    if (const auto read = m_readRows.constFind(key); read != m_readRows.cend())
        return *read;
    // The whole page around the row, less what is already known.
    const int first = rowIndex / kPageRows * kPageRows;
    const int last = std::min(int(m_keys.size()), first + kPageRows);
    QList<int> wanted;
    for (int i = first; i < last; ++i) {
        const int k = m_keys.at(i);
        if (!m_readRows.contains(k) && !m_writtenRows.contains(k))
            wanted.append(k);
    }
    if (m_readRows.size() + wanted.size() > kKeptRows)
        m_readRows.clear();
    QList<QStringList> rows;
    QString error;
    if (!m_source.fetch || !m_source.fetch(wanted, &rows, &error))
        rows.clear();
    // A page that cannot be read shows empty rows rather than asking again
    // for every cell painted.
    for (qsizetype i = 0; i < wanted.size(); ++i)
        m_readRows.insert(wanted.at(i), rows.value(i, QStringList(columns())));
    return m_readRows.find(key).value();
}

void GridModel::setWindowedTexts(int rowIndex, int firstColumn, const QStringList& texts)
{
    const int key = m_keys.at(rowIndex);
    QStringList row = windowedRow(rowIndex);
    row.resize(std::max(int(row.size()), columns()));
    for (int i = 0; i < texts.size() && firstColumn + i < row.size(); ++i)
        row[firstColumn + i] = texts.at(i);
    m_writtenRows.insert(key, row);
}

void GridModel::sortWindowed(int column, Qt::SortOrder order)
{
    QList<int> all;
    QString error;
    if (!m_source.sortedKeys || !m_source.sortedKeys(column + 1, order, &all, &error))
        return;
    // Keep only the keys this list shows (a filtered list shows some); rows
    // the database does not order (added here) stay at the end.
    int maxKey = 0;
    for (int k : all)
        maxKey = std::max(maxKey, k);
    std::vector<char> shown(size_t(maxKey) + 1, 0);
    for (int k : m_keys)
        if (k > 0 && k <= maxKey)
            shown[size_t(k)] = 1;
    QList<int> sorted;
    sorted.reserve(m_keys.size());
    for (int k : all)
        if (shown[size_t(k)]) {
            sorted.append(k);
            shown[size_t(k)] = 2;
        }
    for (int k : m_keys)
        if (k <= 0 || k > maxKey || shown[size_t(k)] != 2)
            sorted.append(k);

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QHash<int, int> newRowOfKey;
    for (const QModelIndex& i : before)
        newRowOfKey.insert(m_keys.at(i.row()), -1);
    for (int row = 0; row < sorted.size() && !newRowOfKey.isEmpty(); ++row)
        if (auto it = newRowOfKey.find(sorted.at(row)); it != newRowOfKey.end())
            it.value() = row;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOfKey.value(m_keys.at(i.row())), i.column()));
    m_keys = sorted;
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
