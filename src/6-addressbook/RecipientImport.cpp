/*
 * Matches sheet columns to recipient fields and writes the data rows into the address book inside
 * one transaction. Each row becomes a Recipient through the mapping, is checked, trimmed and given
 * its codes, and is then looked up by name and organisation. From there it is skipped, updates the
 * stored row at once, or waits in a RecipientInsertBatch. Because rows can wait, the batch has to
 * be written before a look-up that might concern one of them. Counts and new FIDs are gathered in
 * local variables and passed on only once the transaction has succeeded.
 */
#include "6-addressbook/RecipientImport.h"

#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"
#include "3-components/PostalAddressCheck.h"
#include "6-addressbook/ImportRefusals.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/Recipient.h"
#include "6-addressbook/RecipientInsertBatch.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-addressbook/RecipientTextIndex.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace RecipientImport {

namespace {
// Headings as people and this program's own export write them.
const QHash<QString, Field>& headings()
{
    // Looked up by the whole text after matchHeadings has trimmed its ends, so a heading with a
    // blank in the middle is unknown and gives Skip.
    static const QHash<QString, Field> map{
        {QStringLiteral("收信人编号"), Field::ClientId},
        {QStringLiteral("编号"), Field::ClientId},
        {QStringLiteral("姓名"), Field::Name},
        {QStringLiteral("收信人姓名"), Field::Name},
        {QStringLiteral("收信人"), Field::Name},
        {QStringLiteral("称呼"), Field::FormOfAddress},
        {QStringLiteral("收信人称呼"), Field::FormOfAddress},
        {QStringLiteral("单位"), Field::Organisation},
        {QStringLiteral("单位名称"), Field::Organisation},
        {QStringLiteral("收信人单位"), Field::Organisation},
        {QStringLiteral("收信人单位名称"), Field::Organisation},
        {QStringLiteral("地址"), Field::Address},
        {QStringLiteral("收信人地址"), Field::Address},
        {QStringLiteral("电话"), Field::Phone},
        {QStringLiteral("联系电话"), Field::Phone},
        {QStringLiteral("邮编"), Field::PostalCode},
        {QStringLiteral("邮政编码"), Field::PostalCode},
    };
    return map;
}

// A row shorter than the mapping gives empty texts for the columns it lacks. If the mapping names
// a field twice, the later column wins, even with an empty text; matchHeadings does not produce
// such a mapping, but one changed afterwards may be different.
Recipient recipientOf(const QStringList& row, const QList<Field>& mapping)
{
    Recipient r;
    for (qsizetype c = 0; c < mapping.size(); ++c) {
        const QString text = row.value(c);
        switch (mapping[c]) {
        case Field::ClientId:
            r.clientId = text;
            break;
        case Field::Name:
            r.name = text;
            break;
        case Field::FormOfAddress:
            r.formOfAddress = text;
            break;
        case Field::Organisation:
            r.organisation = text;
            break;
        case Field::Address:
            r.address = text;
            break;
        case Field::Phone:
            r.phone = text;
            break;
        case Field::PostalCode:
            r.postalCode = text;
            break;
        case Field::Skip:
            break;
        }
    }
    return r;
}
} // namespace

QList<Field> fields()
{
    return {Field::Skip,         Field::ClientId, Field::Name,  Field::FormOfAddress,
            Field::Organisation, Field::Address,  Field::Phone, Field::PostalCode};
}

// Skip leaves the switch and takes the text after it, as would a value outside the enum.
QString fieldName(Field field)
{
    switch (field) {
    case Field::ClientId:
        return QStringLiteral("收信人编号");
    case Field::Name:
        return QStringLiteral("收信人姓名");
    case Field::FormOfAddress:
        return QStringLiteral("称呼");
    case Field::Organisation:
        return QStringLiteral("单位名称");
    case Field::Address:
        return QStringLiteral("地址");
    case Field::Phone:
        return QStringLiteral("联系电话");
    case Field::PostalCode:
        return QStringLiteral("邮政编码");
    case Field::Skip:
        break;
    }
    return QStringLiteral("（不导入）");
}

// Returns one entry per title in the same order, because recipientOf uses the position in the
// mapping as the column number. The titles 姓名, 电话, 收信人 give Name, Phone, Skip: the third also
// means Name, which the first has already taken.
QList<Field> matchHeadings(const QStringList& titles)
{
    QList<Field> mapping;
    QList<Field> taken;
    for (const QString& title : titles) {
        Field f = headings().value(title.trimmed(), Field::Skip);
        // A field is filled from its first column only.
        if (f != Field::Skip && taken.contains(f))
            f = Field::Skip;
        taken << f;
        mapping << f;
    }
    return mapping;
}

// For callers that have plain rows and line numbers: wraps them in a SheetTable and adds no
// refusals of its own. Qt's lists are implicitly shared, so the assignments do not copy the rows.
bool run(const QList<QStringList>& rows, const QList<int>& lines, const QList<Field>& mapping,
         Duplicates duplicates, Result* result, QString* error,
         const std::function<void(int, int)>& progress)
{
    SheetTable table;
    table.rows = rows;
    table.lines = lines;
    return run(table, mapping, duplicates, result, error, progress);
}

// Returns false when the headings are refused or a database step fails, and *result is then left
// as it was. A row refused for its content does not fail the import; it is listed in the result
// and the loop goes on.
bool run(const SheetTable& table, const QList<Field>& mapping, Duplicates duplicates,
         Result* result, QString* error, const std::function<void(int, int)>& progress)
{
    const QList<QStringList>& rows = table.rows;
    const QList<int>& lines = table.lines;
    // Headings that cannot be read leave every column unknown.
    if (table.refused.contains(0)) {
        if (error)
            *error = QStringLiteral("第 %1 行（列标题）：%2")
                         .arg(lines.value(0, 1))
                         .arg(table.refused.value(0));
        return false;
    }
    // Filled instead of *result, so that a rollback cannot leave the caller with counts of rows
    // that were not kept.
    Result counted;
    QList<int> written;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            // Each row's duplicate is looked up through the index on name and
            // organisation: the address book is not read whole. A row without
            // an organisation is the same as one stored without it (Null or
            // empty); the columns compare without case.
            QSqlQuery existing(Database::SharedConnection());
            // In SQL a comparison with = does not match Null, so rows without an organisation need
            // a statement of their own. Both statements take the highest FID, which decides the
            // row that is updated when several stored ones match.
            QSqlQuery existingWithout(Database::SharedConnection());
            existing.setForwardOnly(true);
            existingWithout.setForwardOnly(true);
            if (!existing.prepare(QStringLiteral(
                    "SELECT FID FROM Qel_ZuziZozoClientList WHERE FClientName = ? AND "
                    "FClientCorpName = ? ORDER BY FID DESC LIMIT 1")) ||
                !existingWithout.prepare(QStringLiteral(
                    "SELECT FID FROM Qel_ZuziZozoClientList WHERE FClientName = ? AND "
                    "(FClientCorpName IS NULL OR FClientCorpName = '') ORDER BY FID DESC LIMIT "
                    "1"))) {
                *failure =
                    Sql::failure(existing.lastError().isValid() ? existing.lastError()
                                                                : existingWithout.lastError());
                return false;
            }
            RecipientInsertBatch inserts;
            QSqlDatabase db = Database::SharedConnection();
            ContainsIndex::BulkAdd index;
            if (!index.begin(db, failure))
                return false;
            QSqlQuery update(Database::SharedConnection());
            // The SET list has the same eleven columns in the same order as the insert's, so one
            // list of values serves both statements. A column added to one must be added to the
            // other and to that list.
            if (!update.prepare(QStringLiteral(
                    "UPDATE Qel_ZuziZozoClientList SET FClientID = ?, FClientName = ?, "
                    "FClientNameZJF = ?, FClientChengHu = ?, FClientCorpName = ?, "
                    "FClientCorpZJF = ?, FClientAdd = ?, FClientPhone = ?, FClientYouBian = ?, "
                    "FClientNameAltZJF = ?, FClientCorpAltZJF = ? WHERE FID = ?"))) {
                *failure = Sql::failure(update.lastError());
                return false;
            }
            // The heading row is not counted. With 2,501 rows the total is 2,500, and progress
            // hears 999, then 1,999, then 2,500 at the end. The call stands before the checks, so
            // refused and skipped rows move it on too.
            const int total = int(rows.size()) - 1;
            for (int i = 1; i < rows.size(); ++i) {
                if (progress && i % 1000 == 0)
                    progress(i - 1, total);
                const int line = lines.value(i, i + 1);
                const auto unread = table.refused.constFind(i);
                if (unread != table.refused.cend()) {
                    counted.refused << Refusal{line, *unread};
                    continue;
                }
                // The check sees the texts as the sheet holds them; only an accepted row is
                // trimmed.
                const Recipient typed = recipientOf(rows[i], mapping);
                const QString refusal = ImportRefusals::reasonFor(typed);
                if (!refusal.isEmpty()) {
                    counted.refused << Refusal{line, refusal};
                    continue;
                }
                Recipient r = typed.trimmed();
                // Computed from the trimmed texts, since GetPYCode keeps every unit, and a leading
                // blank in the name would become a leading blank in the code.
                r.nameCode = GetPYCode(r.name);
                r.organisationCode = GetPYCode(r.organisation);
                // Bound by position later on: nine values here, followed by those of
                // RecipientReadings for the two alternate-code columns.
                const QVariantList values =
                    QVariantList{r.clientId,      r.name,         r.nameCode,
                                 r.formOfAddress, r.organisation, r.organisationCode,
                                 r.address,       r.phone,        r.postalCode} +
                    RecipientReadings::values(r.name, r.organisation);
                // A row the same as one still waiting is compared once that is written.
                if (inserts.holds(r.name, r.organisation) && !inserts.write(&written, failure))
                    return false;
                // The two statements take a different number of values, so the choice here and the
                // binding below must test the same condition.
                QSqlQuery& duplicate = r.organisation.isEmpty() ? existingWithout : existing;
                duplicate.addBindValue(r.name);
                if (!r.organisation.isEmpty())
                    duplicate.addBindValue(r.organisation);
                if (!duplicate.exec()) {
                    *failure = Sql::failure(duplicate.lastError());
                    return false;
                }
                // 0 stands for no match. The read is finished before anything is written, which
                // also frees the statement for the next row.
                const qlonglong found = duplicate.next() ? duplicate.value(0).toLongLong() : 0;
                duplicate.finish();
                // Skipped rows leave before the postal check, so a warning always belongs to a row
                // that goes on to be inserted or updated. A new recipient listed twice in the
                // sheet counts as one imported and one skipped, or with Update as one imported and
                // one updated.
                if (found != 0 && duplicates == Duplicates::Skip) {
                    ++counted.skipped;
                    continue;
                }
                if (const auto w = PostalAddressCheck::check(r.postalCode, r.address); w.any())
                    counted.warned << Refusal{line, w.text};
                if (found == 0) {
                    inserts.add(values, r.name, r.organisation);
                    // Counted while the row may still be waiting; should its write fail later, the
                    // whole count is dropped.
                    ++counted.imported;
                    if (inserts.isFull() && !inserts.write(&written, failure))
                        return false;
                    continue;
                }
                // A row added earlier in this file: into the index before it changes.
                if (index.holdsBack(found) && (!index.finish(failure) || !index.begin(db, failure)))
                    return false;
                for (const QVariant& v : values)
                    update.addBindValue(v);
                // The FID comes last because the WHERE follows the eleven SET values.
                update.addBindValue(found);
                if (!update.exec()) {
                    *failure = Sql::failure(update.lastError());
                    return false;
                }
                ++counted.updated;
                // A row inserted and then updated in the same import appears here twice.
                written << int(found);
            }
            // The last batch is usually not full and would be lost without this write. The index
            // is finished after it, so that these rows are covered too.
            if (!inserts.write(&written, failure) || !index.finish(failure))
                return false;
            if (progress)
                progress(total, total);
            return true;
        },
        error);
    if (ok && result)
        *result = counted;
    // The searches' columns take the rows written (none after a failure:
    // the transaction was rolled back).
    if (ok)
        RecipientTextIndex::recipientsStored(written);
    return ok;
}

} // namespace RecipientImport
