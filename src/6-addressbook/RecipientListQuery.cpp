/*
 * Supplies the recipient list with its captions, filters, sorting and row contents, and carries
 * out deleting and copying. The filters mostly give FIDs alone; listSource then reads the rows for
 * the keys the grid asks for, so a large address book need not be loaded whole. Column names enter
 * the SQL only from fixed lists here, while typed text is bound or handed to RecipientTextIndex.
 * On a shared database the limited search gives way to the full one.
 */
#include "6-addressbook/RecipientListQuery.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"
#include "3-components/KeyedRowReads.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-addressbook/RecipientTextIndex.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <numeric>

namespace RecipientListQuery {

namespace {
// The column order is relied on elsewhere: captions(), the names in listSource and
// Recipient::gridTexts follow it, and FID has to stay last.
const char* const kSelect =
    "SELECT FClientID AS 收信人编号, FClientName AS 收信人姓名, FClientNameZJF AS 收信人助记码, "
    "FClientChengHu AS 收信人称呼, FClientCorpName AS 收信人单位名称, "
    "FClientCorpZJF AS 收信人单位助记码, FClientAdd AS 收信人地址, FClientPhone AS 联系电话, "
    "FClientYouBian AS 邮政编码, FID FROM Qel_ZuziZozoClientList";

// Pairs the text of a filter entry with its column. This is also the list of columns allowed in a
// filter, so adding a pair both offers the entry and admits the column.
const QList<std::pair<QString, QString>>& conditions()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("按收信人编号过滤"), QStringLiteral("FClientID")},
        {QStringLiteral("按收信人姓名过滤"), QStringLiteral("FClientName")},
        {QStringLiteral("按姓名拼音助记码过滤"), QStringLiteral("FClientNameZJF")},
        {QStringLiteral("按收信人单位过滤"), QStringLiteral("FClientCorpName")},
        {QStringLiteral("按单位拼音助记码过滤"), QStringLiteral("FClientCorpZJF")},
        {QStringLiteral("按收信人地址过滤"), QStringLiteral("FClientAdd")},
        {QStringLiteral("按邮编过滤"), QStringLiteral("FClientYouBian")},
    };
    return list;
}
// The column name itself when it is one of the seven known ones.
QString columnForColumnName(const QString& column)
{
    for (const auto& c : conditions())
        if (c.second == column)
            return column;
    return QString();
}
} // namespace

QStringList captions()
{
    return {QStringLiteral("收信人编号"),     QStringLiteral("收信人姓名"),
            QStringLiteral("收信人助记码"),   QStringLiteral("收信人称呼"),
            QStringLiteral("收信人单位名称"), QStringLiteral("收信人单位助记码"),
            QStringLiteral("收信人地址"),     QStringLiteral("联系电话"),
            QStringLiteral("邮政编码"),       QStringLiteral("FID")};
}

QStringList conditionEntries()
{
    QStringList entries;
    for (const auto& c : conditions())
        entries << c.first;
    return entries;
}

QString columnForCondition(const QString& entry)
{
    for (const auto& c : conditions())
        if (c.first == entry)
            return c.second;
    return QString();
}

bool runFullList(QSqlQuery& query, QString* error)
{
    return Sql::exec(query, QString::fromUtf8(kSelect) + QStringLiteral(" ORDER BY FID"), {},
                     error);
}

// Runs the filter as a plain LIKE over the one column given, without the codes by reading that
// filteredFids adds.
bool runFiltered(QSqlQuery& query, const QString& column, const QString& text, QString* error)
{
    // Only one of the seven known column names ever enters the statement.
    bool known = false;
    for (const auto& c : conditions())
        known = known || c.second == column;
    if (!known) {
        if (error)
            *error = QStringLiteral("没有选择查询条件。");
        return false;
    }
    // A column name cannot be a bound parameter, so it is joined into the statement after the
    // check above; the text is bound. ESCAPE makes the backslash the sign that a following % or _
    // in the pattern is meant literally.
    return Sql::exec(query,
                     QString::fromUtf8(kSelect) + QStringLiteral(" WHERE ") + column +
                         QStringLiteral(" LIKE ? ESCAPE '\\' ORDER BY FID"),
                     {Sql::containsPattern(text.trimmed())}, error);
}

// No column or a blank text means no filter and lists everybody. The column is checked only when
// there is text to look for, so an unknown column with a blank text still succeeds.
bool matchingFids(const QString& column, const QString& text, QList<int>* fids, QString* error)
{
    const bool all = column.isEmpty() || text.trimmed().isEmpty();
    if (!all && columnForColumnName(column).isEmpty()) {
        if (error)
            *error = QStringLiteral("没有选择查询条件。");
        return false;
    }
    return all ? allFids(fids, error) : filteredFids(column, text, fids, error);
}

bool filteredFids(const QString& column, const QString& text, QList<int>* fids, QString* error)
{
    if (columnForColumnName(column).isEmpty()) {
        if (error)
            *error = QStringLiteral("没有选择查询条件。");
        return false;
    }
    // A code column also matches the codes by the characters' readings.
    const QStringList columns = RecipientReadings::withReadingColumns({column});
    // One column means that it has no reading columns beside it, and the simple search is enough.
    if (columns.size() == 1)
        return RecipientTextIndex::find(column, text.trimmed(), fids, error);
    RecipientReadings::fillMissing(nullptr); // as in RecipientLookup::findRecipients
    return RecipientTextIndex::findAny(columns, text.trimmed(), fids, error);
}

// Finds matches up to a limit and tells through *complete whether they are all there are. With a
// limit of 500, 320 matches from a whole look are complete; 500 are reported as incomplete even if
// no further one exists, since the search cannot tell. The caller then needs filteredFids for the
// full list.
bool firstFilteredFids(const QString& column, const QString& text, int limit, QList<int>* fids,
                       bool* complete, QString* error)
{
    if (columnForColumnName(column).isEmpty()) {
        if (error)
            *error = QStringLiteral("没有选择查询条件。");
        return false;
    }
    // The same columns as filteredFids: a code column with its readings.
    const QStringList columns = RecipientReadings::withReadingColumns({column});
    // Here the limit is not applied: the full filter runs, and the list may be longer than the
    // limit.
    if (Database::isShared()) {
        *complete = true;
        return filteredFids(column, text, fids, error);
    }
    if (columns.size() > 1)
        RecipientReadings::fillMissing(nullptr);
    // In memory the search stops at the limit too: a text found in most rows
    // costs no more than a rare one. Fewer than the limit from a whole look
    // (through the columns or the database): that is every match.
    if (!RecipientTextIndex::findFirst(columns, text.trimmed(), limit, fids, complete, error))
        return false;
    *complete = *complete && fids->size() < limit;
    return true;
}

bool filterInMemory(const QString& column)
{
    return Database::isShared() ||
           RecipientTextIndex::inMemory(RecipientReadings::withReadingColumns({column}));
}

void whenColumnRead(QObject* context, std::function<void()> fn)
{
    RecipientTextIndex::whenRead(context, std::move(fn));
}

void prepareFilter(const QString& column)
{
    // An unknown column is passed over silently, as this only prepares a later search.
    if (!columnForColumnName(column).isEmpty())
        RecipientTextIndex::readInBackground(RecipientReadings::withReadingColumns({column}));
}

// The functions stored in the source capture nothing, so it may outlive this call and its
// arguments.
GridRowSource listSource(const QList<int>& fids)
{
    GridRowSource source;
    source.captions = captions();
    source.keys = fids;
    source.fetch = [](const QList<int>& keys, QList<QStringList>* rows, QString* error) {
        // Grid columns count from 1 and query values from 0, hence Fid - 1 for the place of the
        // key in each row read.
        return KeyedRowReads::readRowsByKey(QString::fromUtf8(kSelect), QStringLiteral("FID"),
                                            Fid - 1, keys, rows, error);
    };
    // Gives the FIDs of the whole table in the order asked for, not just those in keys. Column 5,
    // for example, sorts by names[4], FClientCorpName.
    source.sortedKeys = [](int column, Qt::SortOrder order, QList<int>* keys, QString* error) {
        static const char* const names[] = {
            "FClientID",      "FClientName", "FClientNameZJF", "FClientChengHu", "FClientCorpName",
            "FClientCorpZJF", "FClientAdd",  "FClientPhone",   "FClientYouBian", "FID"};
        // Guards the array access below; it returns false without setting an error.
        if (column < 1 || column > ColumnCount)
            return false;
        const QString name = QString::fromLatin1(names[column - 1]);
        // Walked in the column's index, backwards for a descending sort.
        const QString direction =
            order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC");
        // FID settles the order among equal values. It takes the same direction as the column, so
        // a descending sort is the exact reverse of the ascending one.
        return KeyedRowReads::readKeys(
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList ORDER BY %1 %2, FID %2")
                .arg(name, direction),
            {}, keys, error);
    };
    return source;
}

bool allFids(QList<int>* fids, QString* error)
{
    // An address book nobody has deleted from holds every FID from the
    // lowest to the highest: then the keys are known from three look-ups
    // (a count and the two ends, each off an index) without reading a
    // million of them.
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(q,
                   "SELECT (SELECT COUNT(*) FROM Qel_ZuziZozoClientList), "
                   "(SELECT MIN(FID) FROM Qel_ZuziZozoClientList), "
                   "(SELECT MAX(FID) FROM Qel_ZuziZozoClientList)",
                   {}, error) ||
        !q.next())
        return false;
    // As FIDs are distinct, a count equal to the span means there are no gaps. Lowest 3, highest 7
    // and count 5 give 3 to 7 directly; with 5 deleted the count is 4 against a span of 5, and the
    // keys are read.
    const qint64 count = q.value(0).toLongLong();
    const qint64 lowest = q.value(1).toLongLong(), highest = q.value(2).toLongLong();
    q.finish();
    // In an empty table both ends are Null and read as 0, so they must not be used.
    if (count == 0) {
        fids->clear();
        return true;
    }
    // The list holds int, so the highest FID must fit before the range is filled in.
    if (highest - lowest + 1 == count && highest <= std::numeric_limits<int>::max()) {
        fids->resize(count);
        std::iota(fids->begin(), fids->end(), int(lowest));
        return true;
    }
    return KeyedRowReads::readKeys(
        QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList ORDER BY FID"), {}, fids, error);
}

// Stops at the first row instead of counting. A failed query also gives false, the same answer as
// an empty address book.
bool anyStored()
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "SELECT 1 FROM Qel_ZuziZozoClientList LIMIT 1") && q.next();
}

// Succeeds only if this call removed the row. A statement that runs but affects no row is reported
// as a failure with its own message.
bool deleteRecipient(int fid, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    const bool ok = Sql::exec(q, "DELETE FROM Qel_ZuziZozoClientList WHERE FID = ?", {fid}, error);
    RecipientTextIndex::recipientStored(fid); // gone, or still there after a failure
    if (ok && q.numRowsAffected() == 0) {
        // Another desk deleted it first: nothing was deleted here.
        if (error)
            *error = QStringLiteral("该收信人已被其他操作员删除。");
        return false;
    }
    return ok;
}

// Takes rows in the grid's column order and copies all or none: a failing row rolls back those
// before it. A row that conflicts with a stored one is passed over without an error, so success
// does not mean that every row was added.
bool copyToMorvastel(const QList<QStringList>& rows, QString* error)
{
    return Transaction::run(
        [&rows](QString* error) {
            QSqlQuery q(Database::SharedConnection());
            if (!q.prepare(QStringLiteral(
                    "INSERT INTO Qel_MorvastelAll (FClientID, FClientName, FClientChengHu, "
                    "FClientCorpName, FClientAdd, FClientPhone, FClientYouBian) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"))) {
                if (error)
                    *error = Sql::failure(q.lastError());
                return false;
            }
            for (const QStringList& r : rows) {
                // Must follow the column order of the INSERT. The mnemonic codes and the FID are
                // left out.
                for (int column :
                     {ClientId, Name, FormOfAddress, Organisation, Address, Phone, PostalCode})
                    q.addBindValue(r.value(column - 1));
                if (!q.exec()) {
                    if (error)
                        *error = Sql::failure(q.lastError());
                    return false;
                }
            }
            return true;
        },
        error);
}

} // namespace RecipientListQuery
