/*
 * Reads and writes single recipients, keeping the nine editable texts, the two reading codes and
 * RecipientTextIndex in step. nineValues fixes the order in which the texts are bound, and the
 * column lists of the writing statements follow it, so the two must change together. After a write
 * the index is told the FID. updateUnchanged writes only over the row as it was loaded, and uses
 * read to find out why nothing was written.
 */
#include "6-addressbook/RecipientStore.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-addressbook/RecipientTextIndex.h"

#include <QSqlQuery>

namespace RecipientStore {

namespace {
// An empty box is stored as an empty text, never as Null.
QVariant text(const QString& value)
{
    // A null QString would bind as Null, and the comparisons in updateUnchanged need a text on
    // both sides.
    return value.isNull() ? QStringLiteral("") : value;
}

QVariantList nineValues(const Recipient& r)
{
    return {text(r.clientId),      text(r.name),         text(r.nameCode),
            text(r.formOfAddress), text(r.organisation), text(r.organisationCode),
            text(r.address),       text(r.phone),        text(r.postalCode)};
}
} // namespace

// No match is a success with storedName null; among several matches the lowest FID gives the name.
bool findName(const QString& name, QString* storedName, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT FClientName FROM Qel_ZuziZozoClientList WHERE FClientName = ? "
                   "ORDER BY FID",
                   {name}, error))
        return false;
    *storedName = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool insert(const Recipient& r, Recipient* stored, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(q,
                   "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                   "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
                   "FClientYouBian, FClientNameAltZJF, FClientCorpAltZJF) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING FID",
                   nineValues(r) + RecipientReadings::values(r.name, r.organisation), error))
        return false;
    const QVariant fid = q.next() ? q.value(0) : QVariant();
    // The FID is taken out first, because finish() gives up the result it came from.
    q.finish();
    // Told before the row is read back, so the index hears of it even when that reading fails.
    RecipientTextIndex::recipientStored(fid.toInt());
    QSqlQuery back(Database::SharedConnection());
    back.setForwardOnly(true);
    if (!Sql::exec(back,
                   "SELECT FClientID, FClientName, FClientNameZJF, FClientChengHu, "
                   "FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, FClientYouBian, "
                   "FID FROM Qel_ZuziZozoClientList WHERE FID = ?",
                   {fid}, error))
        return false;
    if (!back.next()) {
        if (error)
            *error = QStringLiteral("新增的收信人记录未能读回。");
        return false;
    }
    QStringList texts;
    for (int i = 0; i < 10; ++i)
        texts << back.value(i).toString();
    *stored = Recipient::fromGridTexts(texts);
    return true;
}

// Writes over whatever is stored now, without comparing. True means that the statement ran, not
// that a row had this FID.
bool update(const Recipient& r, QString* error)
{
    QVariantList values = nineValues(r) + RecipientReadings::values(r.name, r.organisation);
    values << r.fid.toLongLong();
    QSqlQuery q(Database::SharedConnection());
    const bool ok = Sql::exec(q,
                              "UPDATE Qel_ZuziZozoClientList SET FClientID = ?, FClientName = ?, "
                              "FClientNameZJF = ?, FClientChengHu = ?, FClientCorpName = ?, "
                              "FClientCorpZJF = ?, FClientAdd = ?, FClientPhone = ?, "
                              "FClientYouBian = ?, FClientNameAltZJF = ?, "
                              "FClientCorpAltZJF = ? WHERE FID = ?",
                              values, error);
    RecipientTextIndex::recipientStored(r.fid.toInt());
    return ok;
}

// A missing row is no failure: the result is true, found is false and stored stays untouched.
bool read(const QString& fid, Recipient* stored, bool* found, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT FClientID, FClientName, FClientNameZJF, FClientChengHu, "
                   "FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, FClientYouBian, "
                   "FID FROM Qel_ZuziZozoClientList WHERE FID = ?",
                   {fid.toLongLong()}, error))
        return false;
    *found = q.next();
    if (*found) {
        QStringList texts;
        for (int i = 0; i < 10; ++i)
            texts << q.value(i).toString();
        *stored = Recipient::fromGridTexts(texts);
    }
    return true;
}

// The comparison sits in the UPDATE's own WHERE, so no other desk can save between check and
// write. loaded must hold the texts as they were read. The reading codes are not compared, so
// codes filled in meanwhile do not count as a change.
bool updateUnchanged(const Recipient& r, const Recipient& loaded, UpdateOutcome* outcome,
                     Recipient* current, QString* error)
{
    QVariantList values = nineValues(r) + RecipientReadings::values(r.name, r.organisation);
    values << r.fid.toLongLong();
    // Placeholders 1 to 9 are the new texts, 10 and 11 the reading codes, 12 the FID, and 13 to 21
    // these loaded texts. COALESCE lets a stored Null equal an empty text bound here.
    for (const QVariant& v : nineValues(loaded))
        values << v;
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(
            q,
            "UPDATE Qel_ZuziZozoClientList SET FClientID = ?, FClientName = ?, "
            "FClientNameZJF = ?, FClientChengHu = ?, FClientCorpName = ?, "
            "FClientCorpZJF = ?, FClientAdd = ?, FClientPhone = ?, FClientYouBian = ?, "
            "FClientNameAltZJF = ?, FClientCorpAltZJF = ? "
            "WHERE FID = ? AND COALESCE(FClientID, '') = ? AND COALESCE(FClientName, '') = ? "
            "AND COALESCE(FClientNameZJF, '') = ? AND COALESCE(FClientChengHu, '') = ? "
            "AND COALESCE(FClientCorpName, '') = ? AND COALESCE(FClientCorpZJF, '') = ? "
            "AND COALESCE(FClientAdd, '') = ? AND COALESCE(FClientPhone, '') = ? "
            "AND COALESCE(FClientYouBian, '') = ?",
            values, error))
        return false;
    if (q.numRowsAffected() > 0) {
        RecipientTextIndex::recipientStored(r.fid.toInt());
        *outcome = UpdateOutcome::Saved;
        return true;
    }
    // No row matched: either its texts differ now or it is gone. current is filled only in the
    // first case.
    bool found = false;
    if (!read(r.fid, current, &found, error))
        return false;
    *outcome = found ? UpdateOutcome::ChangedElsewhere : UpdateOutcome::Deleted;
    return true;
}

} // namespace RecipientStore
