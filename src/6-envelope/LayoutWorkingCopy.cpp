/*
 * Keeps one envelope type's page row and item rows in memory, offers the items as an editable
 * table model, and writes both back on commit. Each set is held twice, as current and as last
 * saved values: edits touch the current one, discarding copies the saved one back, and a commit
 * compares the two to write only what differs. The page is loaded before it can be edited, since
 * page edits are ignored without one. Item rows are matched with stored ones by FID, not by
 * position.
 */
#include "6-envelope/LayoutWorkingCopy.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>

namespace {
// The order must follow the ItemColumn enum, because rows are read by position and then indexed
// with it. The static_assert checks only the count, so two swapped names would still compile and
// send values to the wrong columns. The page columns below follow the same rule.
const char* const kItemColumns[] = {"FID",
                                    "FPostItemID",
                                    "FFieldName",
                                    "FFieldCaption",
                                    "FNotVisible",
                                    "FNotPrint",
                                    "FFieldLenSize",
                                    "FFieldOfX",
                                    "FFieldOFY",
                                    "FFieldOFW",
                                    "FFieldOFH",
                                    "FFieldForeColor",
                                    "FFieldBackColor",
                                    "FFieldStyleColor",
                                    "FFieldFontName",
                                    "FFieldFontSize",
                                    "FPrintOfX",
                                    "FPrintOfY",
                                    "FPrintOfJJ",
                                    "FPrintOfSize",
                                    "FFieldFontBold"};
const char* const kPageColumns[] = {"FPostID",    "FPostItemID",    "FBackPic",
                                    "FBillWidth", "FBillHeight",    "FBillLeft",
                                    "FBillTop",   "FBillFangXiang", "FSetting1"};
static_assert(std::size(kItemColumns) == LayoutWorkingCopy::ItemColumnCount);
static_assert(std::size(kPageColumns) == LayoutWorkingCopy::PageColumnCount);

QString joined(const char* const* names, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(names[i]);
    return list.join(QStringLiteral(", "));
}

// The query must stand on a record, and count must equal the number of selected columns.
QVariantList readRow(const QSqlQuery& q, int count)
{
    QVariantList row;
    row.reserve(count);
    for (int i = 0; i < count; ++i)
        row << q.value(i);
    return row;
}

// Rows compare by value; a typed "12.5" and a stored 12.5 are still a change,
// which is what deferred writing of an edited field means.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // The type test is needed because QVariant can find an int 1 equal to a double 1.0; the null
    // test keeps a database NULL apart from a real value.
    return a.isNull() == b.isNull() && a.typeId() == b.typeId() && a == b;
}

// "UPDATE table SET a = ?, b = ? WHERE ..." over the changed columns only, so
// a column written elsewhere meanwhile (the tips choice) is not overwritten.
bool updateChanged(QSqlQuery& q, const QString& table, const char* const* names,
                   const QVariantList& now, const QVariantList& before, const QString& where,
                   const QVariantList& whereValues, QString* error)
{
    QStringList sets;
    QVariantList values;
    // Both lists must have the same length and follow the order of names. If only FPrintOfX
    // differs, the result is "SET FPrintOfX = ?" with a single value.
    for (int c = 0; c < now.size(); ++c) {
        if (sameValue(now.at(c), before.at(c)))
            continue;
        sets << QString::fromLatin1(names[c]) + QStringLiteral(" = ?");
        values << now.at(c);
    }
    // An UPDATE with an empty SET list is not valid SQL, so an unchanged row counts as done.
    if (sets.isEmpty())
        return true;
    const QString statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                              sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
    // Placeholders are bound in order: the SET values first, then those of the WHERE clause.
    if (!Sql::exec(q, statement, values + whereValues, error))
        return false;
    return true;
}

// Number columns may hold what an editor typed; an empty or non-numeric entry
// is refused before anything is written.
bool numbersValid(const QVariantList& row, const QVariantList& saved,
                  const QList<int>& numberColumns, const char* const* names, QString* error)
{
    for (int c : numberColumns) {
        const QVariant& v = row.at(c);
        // An unchanged cell passes even if its stored value is not a number, so old data does not
        // block saving other edits.
        if (sameValue(v, saved.at(c)))
            continue;
        // Values that already have a numeric type need no parsing. A null goes on, turns into
        // empty text and is refused below.
        if (v.typeId() != QMetaType::QString && !v.isNull())
            continue;
        bool ok = false;
        // Surrounding blanks are accepted, so " 12.5 " passes while "" and "abc" do not. This is
        // only a test: the text itself is what gets written, not the parsed number.
        v.toString().trimmed().toDouble(&ok);
        if (!ok) {
            if (error)
                *error =
                    QStringLiteral("empty or invalid value in ") + QString::fromLatin1(names[c]);
            return false;
        }
    }
    return true;
}

const QList<int> kPageNumbers{LayoutWorkingCopy::FBillWidth, LayoutWorkingCopy::FBillHeight,
                              LayoutWorkingCopy::FBillLeft, LayoutWorkingCopy::FBillTop,
                              LayoutWorkingCopy::FBillFangXiang};
// FNotVisible and FFieldFontBold are not in the list, so their values are written unchecked.
const QList<int> kItemNumbers{
    LayoutWorkingCopy::FFieldLenSize,   LayoutWorkingCopy::FFieldOfX,
    LayoutWorkingCopy::FFieldOFY,       LayoutWorkingCopy::FFieldOFW,
    LayoutWorkingCopy::FFieldOFH,       LayoutWorkingCopy::FFieldForeColor,
    LayoutWorkingCopy::FFieldBackColor, LayoutWorkingCopy::FFieldStyleColor,
    LayoutWorkingCopy::FFieldFontSize,  LayoutWorkingCopy::FPrintOfX,
    LayoutWorkingCopy::FPrintOfY,       LayoutWorkingCopy::FPrintOfJJ,
    LayoutWorkingCopy::FPrintOfSize};

} // namespace

QString LayoutWorkingCopy::itemColumnName(int column)
{
    return column >= 0 && column < ItemColumnCount ? QString::fromLatin1(kItemColumns[column])
                                                   : QString();
}

QString LayoutWorkingCopy::pageColumnName(int column)
{
    return column >= 0 && column < PageColumnCount ? QString::fromLatin1(kPageColumns[column])
                                                   : QString();
}

LayoutWorkingCopy::LayoutWorkingCopy(QObject* parent) : QAbstractTableModel(parent) {}

bool LayoutWorkingCopy::loadPage(int postId, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT ") + joined(kPageColumns, PageColumnCount) +
                        QStringLiteral(" FROM Qel_ZuziZozoTypeList WHERE FPostID = ?");
    if (!Sql::exec(q, sql, {postId}, error))
        return false;
    // Finding no record is not an error: the page becomes empty and the call returns true, so
    // callers have to ask hasPage(). After a failed query the previous page stays.
    m_page = q.next() ? readRow(q, PageColumnCount) : QVariantList();
    m_pageSaved = m_page;
    Q_EMIT pageChanged();
    return true;
}

bool LayoutWorkingCopy::loadItems(int postItemId, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT ") + joined(kItemColumns, ItemColumnCount) +
                        QStringLiteral(" FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = ? "
                                       "ORDER BY FID");
    if (!Sql::exec(q, sql, {postItemId}, error))
        return false;
    // The rows are gathered before the reset begins, so a failed query leaves the model and its
    // views as they were.
    QList<QVariantList> rows;
    while (q.next())
        rows << readRow(q, ItemColumnCount);
    beginResetModel();
    m_items = rows;
    // Both copies start out equal, so nothing is pending after a load. Edits not yet committed are
    // lost.
    m_itemsSaved = rows;
    endResetModel();
    return true;
}

void LayoutWorkingCopy::clear()
{
    m_page.clear();
    m_pageSaved.clear();
    beginResetModel();
    m_items.clear();
    m_itemsSaved.clear();
    endResetModel();
    Q_EMIT pageChanged();
}

QVariant LayoutWorkingCopy::pageValue(PageColumn column) const
{
    // value() gives an invalid QVariant on an empty list, so this also works without a page.
    return m_page.value(column);
}

void LayoutWorkingCopy::setPageValue(PageColumn column, const QVariant& value)
{
    if (!hasPage() || column < 0 || column >= PageColumnCount)
        return;
    // The signal follows even when the new value equals the old one, unlike setData() for items.
    m_page[column] = value;
    Q_EMIT pageChanged();
}

QVariant LayoutWorkingCopy::itemValue(int row, ItemColumn column) const
{
    // A row out of range yields an empty list and then an invalid QVariant, so callers need no
    // check.
    return m_items.value(row).value(column);
}

bool LayoutWorkingCopy::setItemValue(int row, ItemColumn column, const QVariant& value)
{
    // Going through setData() tells the views and keeps FID and FPostItemID fixed. A row out of
    // range gives an invalid index and therefore false.
    return setData(index(row, column), value);
}

PrintLayout LayoutWorkingCopy::page() const
{
    // Without a page every number is 0 and every text empty. Typed text is converted here, so an
    // uncommitted "220" already counts as 220.
    PrintLayout p;
    p.postId = pageValue(PageFPostID).toInt();
    p.postItemId = pageValue(PageFPostItemID).toInt();
    p.backPic = pageValue(FBackPic).toString();
    p.billWidth = pageValue(FBillWidth).toDouble();
    p.billHeight = pageValue(FBillHeight).toDouble();
    p.billLeft = pageValue(FBillLeft).toDouble();
    p.billTop = pageValue(FBillTop).toDouble();
    p.fangXiang = pageValue(FBillFangXiang).toInt();
    p.setting1 = pageValue(FSetting1).toString();
    return p;
}

LayoutItem LayoutWorkingCopy::item(int row) const
{
    // The row must exist: at() does not tolerate a bad index as itemValue() does. Text that is not
    // a number comes out as 0.
    const QVariantList& r = m_items.at(row);
    LayoutItem i;
    i.id = r[FID].toInt();
    i.postItemId = r[FPostItemID].toInt();
    i.fieldName = r[FFieldName].toString();
    i.caption = r[FFieldCaption].toString();
    i.notVisible = r[FNotVisible].toBool();
    i.notPrint = r[FNotPrint].toString();
    i.lenSize = r[FFieldLenSize].toInt();
    i.fieldX = r[FFieldOfX].toDouble();
    i.fieldY = r[FFieldOFY].toDouble();
    i.fieldW = r[FFieldOFW].toDouble();
    i.fieldH = r[FFieldOFH].toDouble();
    i.foreColor = r[FFieldForeColor].toLongLong();
    i.backColor = r[FFieldBackColor].toLongLong();
    i.styleColor = r[FFieldStyleColor].toLongLong();
    i.fontName = r[FFieldFontName].toString();
    i.fontSize = r[FFieldFontSize].toDouble();
    i.printX = r[FPrintOfX].toDouble();
    i.printY = r[FPrintOfY].toDouble();
    i.printPitch = r[FPrintOfJJ].toDouble();
    i.printWrap = r[FPrintOfSize].toDouble();
    i.bold = r[FFieldFontBold].toBool();
    return i;
}

QList<LayoutItem> LayoutWorkingCopy::items() const
{
    QList<LayoutItem> list;
    list.reserve(m_items.size());
    for (int row = 0; row < m_items.size(); ++row)
        list << item(row);
    return list;
}

bool LayoutWorkingCopy::commitPage(QString* error)
{
    if (!isPagePending())
        return true;
    const bool ok = Transaction::run(
        [this](QString* e) {
            // Checked before the first statement, so a bad entry writes nothing.
            if (!numbersValid(m_page, m_pageSaved, kPageNumbers, kPageColumns, e))
                return false;
            QSqlQuery q(Database::SharedConnection());
            // Duplicate page rows of one type are a data fault; they are kept alike.
            return updateChanged(q, QStringLiteral("Qel_ZuziZozoTypeList"), kPageColumns, m_page,
                                 m_pageSaved, QStringLiteral("FPostID = ? AND FPostItemID = ?"),
                                 {m_pageSaved[PageFPostID], m_pageSaved[PageFPostItemID]}, e);
        },
        error);
    // The saved copy moves on only after success; after a failure the edits still differ from it
    // and can be retried or discarded.
    if (ok)
        m_pageSaved = m_page;
    return ok;
}

// Compares current and saved rows by FID: a row in both is updated, one only in the current set is
// inserted, one only in the saved set is deleted.
bool LayoutWorkingCopy::commitItems(QString* error)
{
    if (!areItemsPending())
        return true;
    QHash<qint64, QVariantList> saved;
    for (const QVariantList& row : std::as_const(m_itemsSaved))
        saved.insert(row[FID].toLongLong(), row);
    bool added = false;
    const bool ok = Transaction::run(
        [&](QString* e) {
            QSqlQuery q(Database::SharedConnection());
            QSet<qint64> kept;
            for (const QVariantList& row : std::as_const(m_items)) {
                const qint64 fid = row[FID].toLongLong();
                // A row without a saved counterpart is compared with a list of nulls, so each
                // number column that holds a value is checked as changed.
                const QVariantList before =
                    saved.value(fid, QVariantList(ItemColumnCount, QVariant()));
                if (!numbersValid(row, before, kItemNumbers, kItemColumns, e))
                    return false;
                // An empty FID reads as 0 and fails this test. So does a row deleted by an earlier
                // commit and brought back by undo: its old FID is no longer among the saved ones,
                // and it is inserted anew.
                if (fid > 0 && saved.contains(fid)) {
                    kept.insert(fid);
                    if (!updateChanged(q, QStringLiteral("Qel_ZuziZozoTypeListEntry"), kItemColumns,
                                       row, before, QStringLiteral("FID = ?"), {fid}, e))
                        return false;
                    continue;
                }
                // A row added by hand: every column but its FID.
                QStringList names, marks;
                QVariantList values;
                // Starts behind FID, which the database assigns.
                for (int c = FPostItemID; c < ItemColumnCount; ++c) {
                    names << QString::fromLatin1(kItemColumns[c]);
                    marks << QStringLiteral("?");
                    values << row[c];
                }
                if (!Sql::exec(q,
                               QStringLiteral("INSERT INTO Qel_ZuziZozoTypeListEntry (%1) "
                                              "VALUES (%2)")
                                   .arg(names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))),
                               values, e))
                    return false;
                added = true;
            }
            // With 5, 6 and 7 saved and only 5 and 7 kept, row 6 is deleted here.
            for (auto it = saved.cbegin(); it != saved.cend(); ++it)
                if (!kept.contains(it.key()) &&
                    !Sql::exec(q, "DELETE FROM Qel_ZuziZozoTypeListEntry WHERE FID = ?", {it.key()},
                               e))
                    return false;
            return true;
        },
        error);
    if (!ok)
        return false;
    // Set before the reload, so rows already written do not count as pending if the reload fails;
    // false then means only that reading back failed. Without the reload an added row would keep
    // its empty FID and be inserted again by the next commit.
    m_itemsSaved = m_items;
    // The added rows' FIDs come from the database, after every row kept (the
    // order the rows are read in).
    if (added && !m_page.isEmpty())
        return loadItems(m_page[PageFPostItemID].toInt(), error);
    return true;
}

namespace {
// A stored value and the one read before it, alike whatever type the driver
// gave each (a REAL read as 12 or 12.0).
bool sameStored(const QVariant& a, const QVariant& b)
{
    // Null equals only null; otherwise an empty value would match an empty text below.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    bool na = false, nb = false;
    const double da = a.toDouble(&na), db = b.toDouble(&nb);
    // Numbers are compared only when both sides convert, so "12" equals 12.0; anything else is
    // compared as text.
    if (na && nb)
        return da == db;
    return a.toString() == b.toString();
}

// skip names one column to leave out; the default -1 matches none.
bool sameRows(const QVariantList& a, const QVariantList& b, int skip = -1)
{
    if (a.size() != b.size())
        return false;
    for (int c = 0; c < a.size(); ++c)
        if (c != skip && !sameStored(a[c], b[c]))
            return false;
    return true;
}
} // namespace

bool LayoutWorkingCopy::changedElsewhere(QString* error) const
{
    if (m_pageSaved.isEmpty())
        return false;
    // A second copy reads the database afresh and is compared with the saved values, not the
    // current ones, so the operator's own pending edits do not count as a change from elsewhere.
    LayoutWorkingCopy now;
    // A failed read also returns false, so only *error tells it apart from "nothing changed". A
    // page row that has vanished loads as an empty list and is reported as a change by the size
    // test in sameRows().
    if (!now.loadPage(m_pageSaved[PageFPostID].toInt(), error) ||
        !now.loadItems(m_pageSaved[PageFPostItemID].toInt(), error))
        return false;
    // FSetting1 (the first-use tips choice) is written at once, not through this copy.
    if (!sameRows(now.m_pageSaved, m_pageSaved, FSetting1) ||
        now.m_itemsSaved.size() != m_itemsSaved.size())
        return true;
    // The counts are equal at this point, so both lists can be indexed alike. Comparing by
    // position relies on loadItems() reading in FID order.
    for (int row = 0; row < m_itemsSaved.size(); ++row)
        if (!sameRows(now.m_itemsSaved[row], m_itemsSaved[row]))
            return true;
    return false;
}

void LayoutWorkingCopy::insertItemRow(int row, const QVariantList& values)
{
    // A row equal to the count is allowed and appends. The size of values matters because item()
    // later reads the columns without checking. Bad input is ignored silently.
    if (row < 0 || row > m_items.size() || values.size() != ItemColumnCount)
        return;
    beginInsertRows({}, row, row);
    m_items.insert(row, values);
    endInsertRows();
}

void LayoutWorkingCopy::removeItemRow(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

bool LayoutWorkingCopy::commit(QString* error)
{
    // The page goes first, and its failure leaves the items untried. If the items fail afterwards,
    // the page is already marked as saved and only the items remain pending.
    return commitPage(error) && commitItems(error);
}

void LayoutWorkingCopy::discardPage()
{
    if (!isPagePending())
        return;
    m_page = m_pageSaved;
    Q_EMIT pageChanged();
}

void LayoutWorkingCopy::discardItems()
{
    if (!areItemsPending())
        return;
    // dataChanged can report new cell values but not a new number of rows, so a different count
    // needs a full reset.
    if (m_items.size() != m_itemsSaved.size()) {
        beginResetModel();
        m_items = m_itemsSaved;
        endResetModel();
        return;
    }
    // With equal counts the rows are overwritten in place, and one signal over the whole table
    // refreshes the views without resetting them.
    m_items = m_itemsSaved;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ItemColumnCount - 1));
}

void LayoutWorkingCopy::discard()
{
    discardPage();
    discardItems();
}

int LayoutWorkingCopy::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

int LayoutWorkingCopy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ItemColumnCount;
}

QVariant LayoutWorkingCopy::data(const QModelIndex& index, int role) const
{
    // Display and edit roles both return the raw value, so an editor opens with what the view
    // shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_items.value(index.row()).value(index.column());
}

bool LayoutWorkingCopy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The identity and owner of a row are never edited.
    if (!index.isValid() || role != Qt::EditRole || index.column() == FID ||
        index.column() == FPostItemID)
        return false;
    QVariant& cell = m_items[index.row()][index.column()];
    // The comparison is strict about types: typing "12.5" over a stored 12.5 replaces the number
    // with text and makes the row pending. Whether the text is a number is checked only at commit.
    // An equal value returns true without a signal.
    if (sameValue(cell, value))
        return true;
    cell = value;
    Q_EMIT dataChanged(index, index, {role, Qt::DisplayRole});
    return true;
}

QVariant LayoutWorkingCopy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Columns carry their database names, rows are numbered from 1.
    return orientation == Qt::Horizontal ? QVariant(itemColumnName(section))
                                         : QVariant(section + 1);
}

Qt::ItemFlags LayoutWorkingCopy::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Matches the columns setData() refuses, so a view does not open an editor whose result would
    // be rejected.
    if (index.column() != FID && index.column() != FPostItemID)
        f |= Qt::ItemIsEditable;
    return f;
}
