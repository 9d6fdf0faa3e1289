#include "6-addressbook/RecipientImport.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"
#include "3-components/PostalAddressCheck.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/Recipient.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/RecipientValidation.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace RecipientImport {

namespace {
// Headings as people and this program's own export write them.
const QHash<QString, Field>& headings()
{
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

QString key(const QString& name, const QString& organisation)
{
    return name.toCaseFolded() + QChar(0x1F) + organisation.toCaseFolded();
}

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

bool run(const QList<QStringList>& rows, const QList<int>& lines, const QList<Field>& mapping,
         Duplicates duplicates, Result* result, QString* error,
         const std::function<void(int, int)>& progress)
{
    Result counted;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QSqlQuery q(Database::SharedConnection());
            q.setForwardOnly(true);
            QHash<QString, qlonglong> known; // name and organisation -> FID
            if (!Sql::exec(q,
                           "SELECT FClientName, FClientCorpName, FID FROM Qel_ZuziZozoClientList",
                           {}, failure))
                return false;
            while (q.next())
                known.insert(key(q.value(0).toString(), q.value(1).toString()),
                             q.value(2).toLongLong());

            QSqlQuery insert(Database::SharedConnection());
            QSqlQuery update(Database::SharedConnection());
            if (!insert.prepare(QStringLiteral(
                    "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                    "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
                    "FClientYouBian, FClientNameAltZJF, FClientCorpAltZJF) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING FID")) ||
                !update.prepare(QStringLiteral(
                    "UPDATE Qel_ZuziZozoClientList SET FClientID = ?, FClientName = ?, "
                    "FClientNameZJF = ?, FClientChengHu = ?, FClientCorpName = ?, "
                    "FClientCorpZJF = ?, FClientAdd = ?, FClientPhone = ?, FClientYouBian = ?, "
                    "FClientNameAltZJF = ?, FClientCorpAltZJF = ? WHERE FID = ?"))) {
                *failure = Sql::failure(insert.lastError().isValid() ? insert.lastError()
                                                                     : update.lastError());
                return false;
            }
            const int total = int(rows.size()) - 1;
            for (int i = 1; i < rows.size(); ++i) {
                if (progress && i % 1000 == 0)
                    progress(i - 1, total);
                const int line = lines.value(i, i + 1);
                const Recipient typed = recipientOf(rows[i], mapping);
                const RecipientValidation::Result check = RecipientValidation::check(typed);
                if (!check.ok()) {
                    counted.refused << Refusal{line, check.message};
                    continue;
                }
                Recipient r = typed.trimmed();
                r.nameCode = GetPYCode(r.name);
                r.organisationCode = GetPYCode(r.organisation);
                const QVariantList values =
                    QVariantList{r.clientId,      r.name,         r.nameCode,
                                 r.formOfAddress, r.organisation, r.organisationCode,
                                 r.address,       r.phone,        r.postalCode} +
                    RecipientReadings::values(r.name, r.organisation);
                const QString k = key(r.name, r.organisation);
                const auto found = known.constFind(k);
                QSqlQuery& statement = found == known.cend() ? insert : update;
                if (found != known.cend() && duplicates == Duplicates::Skip) {
                    ++counted.skipped;
                    continue;
                }
                if (const auto w = PostalAddressCheck::check(r.postalCode, r.address); w.any())
                    counted.warned << Refusal{line, w.text};
                for (const QVariant& v : values)
                    statement.addBindValue(v);
                if (found != known.cend())
                    statement.addBindValue(*found);
                if (!statement.exec()) {
                    *failure = Sql::failure(statement.lastError());
                    return false;
                }
                if (found != known.cend()) {
                    ++counted.updated;
                } else {
                    ++counted.imported;
                    known.insert(k, statement.next() ? statement.value(0).toLongLong() : 0);
                }
            }
            if (progress)
                progress(total, total);
            return true;
        },
        error);
    if (ok && result)
        *result = counted;
    RecipientTextIndex::recipientsReplaced();
    return ok;
}

} // namespace RecipientImport
