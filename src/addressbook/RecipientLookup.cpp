/*
 * Runs read-only queries over Qel_ZuziZozoClientList on the shared connection and hands the rows
 * back through out parameters. Single-column lists go through readColumn and the two form fills
 * through fill, while allByOrganisation reads its three columns itself. An out value is reset only
 * after its statement has run, so a failed statement leaves it untouched. Finding nothing counts
 * as success with an empty result.
 */
#include "addressbook/RecipientLookup.h"

#include "db/Database.h"
#include "db/Sql.h"

#include <QSqlQuery>

namespace RecipientLookup {

namespace {
// Collects the first column of the result as text, a Null as an empty string. Duplicates stay
// unless the statement itself says DISTINCT.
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

// The statement must yield organisation, address, name, postal code and phone in that order, and
// take the same text twice: once to compare, once to test for empty.
bool fill(const char* sql, const QString& value, Fill* f, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    // A Null column counts as an empty text, so an empty entry finds it. The
    // entry's text may itself be a null string, which would bind as Null.
    const QString text = value.isNull() ? QStringLiteral("") : value;
    if (!Sql::exec(q, sql, {text, text}, error))
        return false;
    *f = Fill();
    // Each row overwrites the one before, so under ORDER BY FID the highest FID wins: of matches
    // 3, 8 and 12, recipient 12 fills the form. Without a row, found stays false and the result is
    // still true.
    while (q.next()) {
        f->organisation = q.value(0).toString();
        f->address = q.value(1).toString();
        f->name = q.value(2).toString();
        f->postalCode = q.value(3).toString();
        f->phone = q.value(4).toString();
        f->found = true;
    }
    return true;
}
} // namespace

bool allByOrganisation(QList<ListEntry>* entries, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT FID, FClientCorpName, FClientAdd FROM Qel_ZuziZozoClientList "
                   "ORDER BY FClientCorpName",
                   {}, error))
        return false;
    entries->clear();
    while (q.next())
        entries->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

bool distinctOrganisations(QStringList* values, QString* error)
{
    return readColumn("SELECT DISTINCT FClientCorpName FROM Qel_ZuziZozoClientList "
                      "ORDER BY FClientCorpName",
                      {}, values, error);
}

bool distinctAddresses(QStringList* values, QString* error)
{
    return readColumn("SELECT DISTINCT FClientAdd FROM Qel_ZuziZozoClientList ORDER BY FClientAdd",
                      {}, values, error);
}

bool fillFromOrganisation(const QString& organisation, Fill* f, QString* error)
{
    return fill("SELECT FClientCorpName, FClientAdd, FClientName, FClientYouBian, FClientPhone "
                "FROM Qel_ZuziZozoClientList WHERE FClientCorpName = ? "
                "OR (FClientCorpName IS NULL AND ? = '') ORDER BY FID",
                organisation, f, error);
}

bool fillFromAddress(const QString& address, Fill* f, QString* error)
{
    return fill("SELECT FClientCorpName, FClientAdd, FClientName, FClientYouBian, FClientPhone "
                "FROM Qel_ZuziZozoClientList WHERE FClientAdd = ? "
                "OR (FClientAdd IS NULL AND ? = '') ORDER BY FID",
                address, f, error);
}

bool searchOrganisations(const QString& typed, QStringList* found, QString* error)
{
    const QString pattern = Sql::containsPattern(typed);
    if (!readColumn("SELECT FClientCorpName FROM Qel_ZuziZozoClientList "
                    "WHERE FClientNameZJF LIKE ? ESCAPE '\\' ORDER BY FID",
                    {pattern}, found, error))
        return false;
    // One matching row is enough to skip the second search, even when its organisation is empty:
    // the list then holds an empty string and is not itself empty.
    if (!found->isEmpty())
        return true;
    return readColumn("SELECT FClientCorpName FROM Qel_ZuziZozoClientList "
                      "WHERE FClientCorpName LIKE ? ESCAPE '\\' ORDER BY FID",
                      {pattern}, found, error);
}

bool searchAddresses(const QString& typed, QStringList* found, QString* error)
{
    return readColumn("SELECT FClientAdd FROM Qel_ZuziZozoClientList "
                      "WHERE FClientAdd LIKE ? ESCAPE '\\' ORDER BY FID",
                      {Sql::containsPattern(typed)}, found, error);
}

} // namespace RecipientLookup
