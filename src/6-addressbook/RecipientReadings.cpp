/*
 * Computes the reading codes of a name and an organisation and fills them in for rows that lack
 * them. A Null name reading marks a row as not yet computed, an empty text as computed without
 * result, so fillMissing finds its work by that one column and does not repeat it. The rows are
 * written inside one transaction, and RecipientTextIndex hears of them only once that has
 * succeeded.
 */
#include "6-addressbook/RecipientReadings.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"
#include "6-addressbook/ReadingCodes.h"
#include "6-addressbook/RecipientTextIndex.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace RecipientReadings {

QVariantList values(const QString& name, const QString& organisation)
{
    // Never Null: Null marks a row whose codes are still to be computed.
    const auto notNull = [](const QString& codes) {
        return codes.isEmpty() ? QStringLiteral("") : codes;
    };
    return {notNull(ReadingCodes::alternates(name.trimmed())),
            notNull(ReadingCodes::alternates(organisation.trimmed()))};
}

bool fillMissing(QString* error, int* filled)
{
    if (filled)
        *filled = 0;
    {
        // With no Null row left the call ends here, without starting a transaction. The braces
        // destroy the probe before the writing begins.
        QSqlQuery probe(Database::SharedConnection());
        if (!Sql::exec(probe,
                       "SELECT FID FROM Qel_ZuziZozoClientList WHERE FClientNameAltZJF IS NULL "
                       "LIMIT 1",
                       {}, error))
            return false;
        if (!probe.next())
            return true;
    }
    QList<int> fids;
    const bool ok = Transaction::run(
        [&fids](QString* failure) {
            // Emptied at the start, so a repeated run of this body would not count a FID twice.
            fids.clear();
            QSqlQuery read(Database::SharedConnection());
            read.setForwardOnly(true);
            if (!Sql::exec(read,
                           "SELECT FID, FClientName, FClientCorpName FROM Qel_ZuziZozoClientList "
                           "WHERE FClientNameAltZJF IS NULL",
                           {}, failure))
                return false;
            QList<std::pair<int, QVariantList>> changed;
            while (read.next()) {
                const int fid = read.value(0).toInt();
                fids << fid;
                QVariantList codes = values(read.value(1).toString(), read.value(2).toString());
                // Only rows with at least one code get their own UPDATE; the others are settled
                // together by the last statement.
                if (!codes.at(0).toString().isEmpty() || !codes.at(1).toString().isEmpty())
                    changed.append({fid, codes});
            }
            read.finish();
            QSqlQuery write(Database::SharedConnection());
            if (!write.prepare(QStringLiteral("UPDATE Qel_ZuziZozoClientList SET "
                                              "FClientNameAltZJF = ?, FClientCorpAltZJF = ? "
                                              "WHERE FID = ?"))) {
                *failure = Sql::failure(write.lastError());
                return false;
            }
            for (const auto& [fid, codes] : std::as_const(changed)) {
                write.addBindValue(codes.at(0));
                write.addBindValue(codes.at(1));
                write.addBindValue(fid);
                if (!write.exec()) {
                    *failure = Sql::failure(write.lastError());
                    return false;
                }
            }
            // Every other row read has no code beyond its stored one (a row
            // another desk adds meanwhile is computed next time).
            const int last = fids.isEmpty() ? 0 : *std::max_element(fids.begin(), fids.end());
            // With FIDs 3, 7 and 9 read and a code for 7 alone, 7 is already written and no longer
            // Null, so this turns 3 and 9 into empty texts; a new row 10 stays Null.
            QSqlQuery rest(Database::SharedConnection());
            return Sql::exec(rest,
                             "UPDATE Qel_ZuziZozoClientList SET FClientNameAltZJF = '', "
                             "FClientCorpAltZJF = '' WHERE FClientNameAltZJF IS NULL AND FID <= ?",
                             {last}, failure);
        },
        error);
    if (!ok)
        return false;
    // Counts every row read, also those that got two empty texts.
    if (filled)
        *filled = int(fids.size());
    // Up to 200 rows are announced one by one; from 201 on a single call stands for them all.
    if (fids.size() > 200) {
        RecipientTextIndex::recipientsReplaced();
    } else {
        for (int fid : std::as_const(fids))
            RecipientTextIndex::recipientStored(fid);
    }
    return true;
}

QStringList withReadingColumns(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns) {
        out << c;
        if (c == QLatin1String("FClientNameZJF"))
            out << QStringLiteral("FClientNameAltZJF");
        else if (c == QLatin1String("FClientCorpZJF"))
            out << QStringLiteral("FClientCorpAltZJF");
    }
    return out;
}

} // namespace RecipientReadings
