/*
 * Builds and runs the queries on the saved envelopes in Qel_ZuziZozoSave, and updates or deletes
 * their rows. For a grid, listSource() and firstRows() read only the FID keys in display order;
 * describeRows() then gives the source callbacks that fetch full rows by key and re-sort the keys
 * by a column. When the database isn't shared, HistoryTextIndex answers lists and filters from
 * memory, so the functions that change rows also notify it. runFullList() and runFiltered()
 * instead run the whole statement on the caller's query.
 */
#include "6-history/HistoryQuery.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/KeyedRowReads.h"
#include "6-history/HistoryTextIndex.h"

#include <QSqlQuery>

namespace HistoryQuery {

namespace {
// describeRows() depends on this column order: its captions and its names for sorting follow the
// same twelve positions, so a change here must be made in all three. listSource() also relies on a
// statement starting with this text.
const char* const kColumns =
    "SELECT FPostType AS 信封类型, FPostPrintDate AS 打印日期, FQianShou AS 信件是否寄出, "
    "FClientName AS 收信人姓名, FClientNameCorp AS 收信人单位, FClientAdd AS 收信人地址, "
    "FClientCode AS 收信人邮编, FOwnNameCorp AS 寄信人单位, FOwnAdd AS 寄信人地址, "
    "FOwnCode AS 寄信人邮编, FCreat AS 开票人, FID FROM Qel_ZuziZozoSave";

// Pairs each entry offered for filtering with its column. filteredStatement() accepts only these
// columns, so an entry added here becomes both selectable and allowed.
const QList<std::pair<QString, QString>>& conditions()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("信封类型过滤"), QStringLiteral("FPostType")},
        {QStringLiteral("按收信人姓名过滤"), QStringLiteral("FClientName")},
        {QStringLiteral("按收信人单位过滤"), QStringLiteral("FClientNameCorp")},
        {QStringLiteral("按收信人地址过滤"), QStringLiteral("FClientAdd")},
        {QStringLiteral("按邮编过滤"), QStringLiteral("FClientCode")},
        {QStringLiteral("按信件是否寄出过滤"), QStringLiteral("FQianShou")},
    };
    return list;
}
} // namespace

QStringList conditionEntries()
{
    QStringList entries;
    for (const auto& c : conditions())
        entries << c.first;
    return entries;
}

QString columnForCondition(const QString& entry)
{
    // Spaces around the entry are ignored. An unknown entry gives an empty name, which
    // filteredStatement() rejects when text filtering is on.
    for (const auto& c : conditions())
        if (c.first == entry.trimmed())
            return c.second;
    return QString();
}

Statement fullListStatement()
{
    // The type index gives this order without sorting.
    return {QString::fromUtf8(kColumns) + QStringLiteral(" ORDER BY FPostType, FID"), {}};
}

bool filteredStatement(const Filter& filter, Statement* statement, QString* error)
{
    // Conditions and values are added in the same order, so the placeholders match: pattern, start
    // date, end date. With neither filter on there is no WHERE and the statement selects all rows.
    QStringList where;
    QVariantList values;
    if (filter.useText) {
        // Only one of the six known column names ever enters the statement.
        bool known = false;
        for (const auto& c : conditions())
            known = known || c.second == filter.column;
        // On this failure *statement stays untouched, and error may be null.
        if (!known) {
            if (error)
                *error = QStringLiteral("没有选择查询条件。");
            return false;
        }
        where << filter.column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << Sql::containsPattern(filter.text.trimmed());
    }
    if (filter.useDates) {
        where << QStringLiteral("FPostPrintDate >= ? AND FPostPrintDate <= ?");
        // Both ends are included. ISO text puts the year first, then month and day with leading
        // zeros, so comparing text gives date order.
        values << filter.start.toString(Qt::ISODate) << filter.end.toString(Qt::ISODate);
    }
    QString sql = QString::fromUtf8(kColumns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The same order as the full list (types compared without regard to
    // case), as an expression: walking the type index would visit every row
    // in index order to find the few that match; sorting the matches is far
    // cheaper.
    sql += QStringLiteral(" ORDER BY LOWER(FPostType), FID");
    *statement = {sql, values};
    return true;
}

namespace {
void describeRows(GridRowSource* source)
{
    const QString columns = QString::fromUtf8(kColumns);
    source->captions = {
        QStringLiteral("信封类型"),   QStringLiteral("打印日期"),   QStringLiteral("信件是否寄出"),
        QStringLiteral("收信人姓名"), QStringLiteral("收信人单位"), QStringLiteral("收信人地址"),
        QStringLiteral("收信人邮编"), QStringLiteral("寄信人单位"), QStringLiteral("寄信人地址"),
        QStringLiteral("寄信人邮编"), QStringLiteral("开票人"),     QStringLiteral("FID")};
    source->fetch = [columns](const QList<int>& keys, QList<QStringList>* rows, QString* error) {
        return KeyedRowReads::readRowsByKey(columns, QStringLiteral("FID"), 11, keys, rows, error);
    };
    source->sortedKeys = [](int column, Qt::SortOrder order, QList<int>* keys, QString* error) {
        static const char* const names[] = {"FPostType",   "FPostPrintDate",  "FQianShou",
                                            "FClientName", "FClientNameCorp", "FClientAdd",
                                            "FClientCode", "FOwnNameCorp",    "FOwnAdd",
                                            "FOwnCode",    "FCreat",          "FID"};
        // Columns count from 1, so column 2 descending becomes ORDER BY FPostPrintDate DESC, FID
        // DESC. The number is checked before it indexes names, and FID breaks ties so that rows
        // with equal values keep a definite order.
        if (column < 1 || column > 12)
            return false;
        const QString direction =
            order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        return KeyedRowReads::readKeys(
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoSave ORDER BY ") +
                QString::fromLatin1(names[column - 1]) + direction + QStringLiteral(", FID") +
                direction,
            {}, keys, error);
    };
}
} // namespace

bool listSource(const Statement& statement, GridRowSource* source, QString* error)
{
    // The same statement with the key alone in place of the columns.
    const QString columns = QString::fromUtf8(kColumns);
    // Everything before the first FROM is swapped for SELECT FID, while the table, WHERE, ORDER BY
    // and bound values stay. The full list becomes SELECT FID FROM Qel_ZuziZozoSave ORDER BY
    // FPostType, FID.
    const QString head = columns.left(columns.indexOf(QStringLiteral(" FROM ")));
    QString keys = statement.sql;
    keys.replace(0, head.size(), QStringLiteral("SELECT FID"));
    source->keys.clear();
    if (!KeyedRowReads::readKeys(keys, statement.values, &source->keys, error))
        return false;
    describeRows(source);
    return true;
}

bool listSource(const Filter& filter, GridRowSource* source, QString* error)
{
    // Text filtering builds its statement even when the memory index will answer, because that is
    // where the column is checked.
    Statement statement = fullListStatement();
    if (filter.useText && !filteredStatement(filter, &statement, error))
        return false; // no known column
    if (!Database::isShared()) {
        // The desk's own file: the order, the dates and the columns in memory
        // (HistoryTextIndex) answer as the statement would.
        HistoryTextIndex::Dates dates;
        if (filter.useDates)
            dates = {filter.start.toString(Qt::ISODate), filter.end.toString(Qt::ISODate)};
        const bool ok = filter.useText || filter.useDates
                            ? HistoryTextIndex::find(
                                  filter.useText ? filter.column : QString(), filter.text.trimmed(),
                                  filter.useDates ? &dates : nullptr, &source->keys, error)
                            : HistoryTextIndex::listOrder(&source->keys, error);
        if (!ok)
            return false;
        describeRows(source);
        return true;
    }
    // Without filters the full statement is used as it stands; a filter on dates alone is turned
    // into a statement only here.
    return (!(filter.useText || filter.useDates) || filteredStatement(filter, &statement, error)) &&
           listSource(statement, source, error);
}

// Uses the order of fullListStatement(), so a count of 50 gives the first 50 rows of the full
// list.
bool firstRows(int count, GridRowSource* source, QString* error)
{
    // The type index gives the first rows in order without visiting the rest.
    if (!KeyedRowReads::readKeys(
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoSave ORDER BY FPostType, FID LIMIT ?"),
            {count}, &source->keys, error))
        return false;
    describeRows(source);
    return true;
}

bool runFullList(QSqlQuery& query, QString* error)
{
    const Statement s = fullListStatement();
    return Sql::exec(query, s.sql, s.values, error);
}

bool runFiltered(QSqlQuery& query, const Filter& filter, QString* error)
{
    Statement s;
    return filteredStatement(filter, &s, error) && Sql::exec(query, s.sql, s.values, error);
}

bool anySaved()
{
    // A failed query also gives false, so false alone doesn't prove that the table is empty.
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "SELECT 1 FROM Qel_ZuziZozoSave LIMIT 1") && q.next();
}

bool setPosted(int fid, bool posted, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    const bool ok = Sql::exec(q, "UPDATE Qel_ZuziZozoSave SET FQianShou = ? WHERE FID = ?",
                              {posted ? kPosted : kNotPosted, fid}, error);
    // Called after a failed update as well; the index is told which row to look at, not what
    // changed.
    HistoryTextIndex::envelopeChanged(fid);
    return ok;
}

bool deleteOne(int fid, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    const bool ok = Sql::exec(q, "DELETE FROM Qel_ZuziZozoSave WHERE FID = ?", {fid}, error);
    HistoryTextIndex::envelopeChanged(fid); // gone, or still there after a failure
    return ok;
}

bool deleteAll(QString* error)
{
    // Takes no filter: rows left out of a filtered list are deleted too.
    QSqlQuery q(Database::SharedConnection());
    const bool ok = Sql::exec(q, "DELETE FROM Qel_ZuziZozoSave", {}, error);
    HistoryTextIndex::allRemoved();
    return ok;
}

} // namespace HistoryQuery
