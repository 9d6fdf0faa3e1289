#include "6-addressbook/RecipientLookup.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/KeyedRowReads.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-addressbook/RecipientTextIndex.h"

#include <QSqlQuery>

namespace RecipientLookup {

namespace {
bool readColumn(const char* sql, const QVariantList& values, QStringList* out, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q, sql, values, error))
        return false;
    out->clear();
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}
} // namespace

bool distinctOrganisations(QStringList* values, QString* error, int limit)
{
    return readColumn("SELECT DISTINCT FClientCorpName FROM Qel_ZuziZozoClientList "
                      "ORDER BY FClientCorpName LIMIT ?",
                      {limit}, values, error);
}

bool distinctAddresses(QStringList* values, QString* error, int limit)
{
    return readColumn("SELECT DISTINCT FClientAdd FROM Qel_ZuziZozoClientList "
                      "ORDER BY FClientAdd LIMIT ?",
                      {limit}, values, error);
}

namespace {
// Every text that begins with typed sorts from typed up to typed followed by
// the last code point, so the range is read straight off the index.
QString prefixEnd(const QString& typed)
{
    return typed + QString::fromUcs4(U"\U0010FFFF", 1);
}
} // namespace

bool organisationsStartingWith(const QString& typed, QStringList* values, QString* error, int limit)
{
    return readColumn("SELECT DISTINCT FClientCorpName FROM Qel_ZuziZozoClientList "
                      "WHERE FClientCorpName >= ? AND FClientCorpName < ? "
                      "ORDER BY FClientCorpName LIMIT ?",
                      {typed, prefixEnd(typed), limit}, values, error);
}

bool addressesStartingWith(const QString& typed, QStringList* values, QString* error, int limit)
{
    return readColumn("SELECT DISTINCT FClientAdd FROM Qel_ZuziZozoClientList "
                      "WHERE FClientAdd >= ? AND FClientAdd < ? "
                      "ORDER BY FClientAdd LIMIT ?",
                      {typed, prefixEnd(typed), limit}, values, error);
}

namespace {
QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool readWhere(const char* where, const QVariantList& values, QList<Match>* found, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT FID, FClientName, FClientCorpName, FClientAdd, "
                                       "FClientYouBian, FClientPhone FROM Qel_ZuziZozoClientList "
                                       "WHERE %1 "
                                       "ORDER BY FID")
                            .arg(QLatin1String(where));
    if (!Sql::exec(q, sql, values, error))
        return false;
    found->clear();
    while (q.next())
        found->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return true;
}
} // namespace

bool withOrganisation(const QString& value, QList<Match>* found, QString* error)
{
    // A Null column counts as an empty text, so an empty entry finds it. The
    // entry's text may itself be a null string, which would bind as Null.
    return readWhere("FClientCorpName = ? OR (FClientCorpName IS NULL AND ? = '')",
                     {nonNull(value), nonNull(value)}, found, error);
}

bool withAddress(const QString& value, QList<Match>* found, QString* error)
{
    return readWhere("FClientAdd = ? OR (FClientAdd IS NULL AND ? = '')",
                     {nonNull(value), nonNull(value)}, found, error);
}

namespace {
bool holdsChinese(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    return false;
}
} // namespace

bool readMatches(const QList<int>& fids, QList<Match>* found, QString* error)
{
    QList<QStringList> rows;
    if (!KeyedRowReads::readRowsByKey(
            QStringLiteral("SELECT FID, FClientName, FClientCorpName, FClientAdd, FClientYouBian, "
                           "FClientPhone FROM Qel_ZuziZozoClientList"),
            QStringLiteral("FID"), 0, fids, &rows, error))
        return false;
    found->clear();
    for (const QStringList& r : std::as_const(rows))
        if (!r.isEmpty())
            found->append({r.at(0).toInt(), r.at(1), r.at(2), r.at(3), r.at(4), r.at(5)});
    return true;
}

namespace {
const QStringList& searchedColumns()
{
    // Names and organisations first, then each code column with its
    // reading column.
    static const QStringList columns =
        QStringList{QStringLiteral("FClientName"), QStringLiteral("FClientCorpName")} +
        RecipientReadings::withReadingColumns(
            {QStringLiteral("FClientNameZJF"), QStringLiteral("FClientCorpZJF")});
    return columns;
}
} // namespace

void prepareSearches()
{
    RecipientTextIndex::readInBackground(searchedColumns());
}

bool findRecipients(const QString& typed, QList<int>* fids, bool* complete, QString* error)
{
    // One pass over the columns in memory (RecipientTextIndex), or the
    // database's first matches while they are read. A mnemonic code holds
    // only letters: text with a Chinese character can match a name or an
    // organisation only, and the codes are not searched. The codes are the
    // stored ones and those by the characters' readings. Every searched
    // column is read in the background after the search (which answers
    // from the database while they are not all in memory).
    bool found = false;
    if (holdsChinese(typed)) {
        found = RecipientTextIndex::findFirst(searchedColumns().mid(0, 2), typed, kListLimit, fids,
                                              complete, error);
    } else {
        // Rows written without reading codes get them first; should that
        // fail (a database that cannot be written), the stored codes still
        // find.
        RecipientReadings::fillMissing(nullptr);
        found = RecipientTextIndex::findFirst(searchedColumns(), typed, kListLimit, fids, complete,
                                              error);
    }
    prepareSearches();
    return found;
}

bool findRecipients(const QString& typed, QList<int>* fids, QString* error)
{
    return findRecipients(typed, fids, nullptr, error);
}

bool findByAddress(const QString& typed, QList<int>* fids, bool* complete, QString* error)
{
    return RecipientTextIndex::findFirst({QStringLiteral("FClientAdd")}, typed, kListLimit, fids,
                                         complete, error);
}

bool findByAddress(const QString& typed, QList<int>* fids, QString* error)
{
    return findByAddress(typed, fids, nullptr, error);
}

void whenSearchesRead(QObject* context, std::function<void()> fn)
{
    RecipientTextIndex::whenRead(context, std::move(fn));
}

bool searchRecipients(const QString& typed, QList<Match>* found, QString* error)
{
    QList<int> fids;
    return findRecipients(typed, &fids, error) && readMatches(fids, found, error);
}

bool searchByAddress(const QString& typed, QList<Match>* found, QString* error)
{
    QList<int> fids;
    return findByAddress(typed, &fids, error) && readMatches(fids, found, error);
}

} // namespace RecipientLookup
