/*
 * Checks sender details typed for an envelope type and reads, adds, changes and deletes their rows
 * in Qel_ZuziZozoNoIDList; the envelope types themselves come from Qel_ZuziZozoList. Each database
 * call makes its own query on the shared connection, and no state is kept between calls. The
 * readers empty the caller's output only once their statement has succeeded, so a failed read
 * leaves it as it was. The writers store the profile as given and do not run the check themselves.
 */
#include "6-addressbook/SenderProfiles.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

// The first failing test decides the answer, so the order of the tests is the order in which the
// operator hears of mistakes.
SenderProfiles::Check SenderProfiles::check(bool typeSelected, const QString& corp,
                                            const QString& address, const QString& zipCode)
{
    if (!typeSelected)
        return {Failure::NoType, QStringLiteral("请选择要填开信封的类型！")};
    if (corp.trimmed().isEmpty() && address.trimmed().isEmpty())
        return {Failure::NoCorpOrAddress,
                QStringLiteral("寄信人单位或者地址不能同时为空，请录入其中之一再保存！")};
    const QString zip = zipCode.trimmed();
    // Digits are tested before length: "12345a7" gives ZipNotDigits, "1234567" gives ZipTooLong.
    // An empty or blank postal code passes both. Only ASCII 0 to 9 count, so full-width digits are
    // refused.
    for (QChar c : zip)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {Failure::ZipNotDigits, QStringLiteral("邮编只能以数字组成！")};
    if (zip.size() > 6)
        return {Failure::ZipTooLong,
                QStringLiteral("邮编不能超出六位数字，请检查核对后重新输入！")};
    return {};
}

QString SenderProfiles::listStatement()
{
    // The seven columns stand in the order of listCaptions; a change to one needs the same change
    // in the other.
    return QStringLiteral("SELECT FPostName, FOwnCorp, FOwnAdd, FOwnZipCode, FOwnName, FOwnTel, "
                          "FID FROM Qel_ZuziZozoNoIDList ORDER BY FPostName");
}

QStringList SenderProfiles::listCaptions()
{
    return {QStringLiteral("信封类型"),   QStringLiteral("寄信人单位名称"),
            QStringLiteral("寄信人地址"), QStringLiteral("寄信人邮编"),
            QStringLiteral("寄信人姓名"), QStringLiteral("寄信人电话"),
            QStringLiteral("编号")};
}

bool SenderProfiles::envelopeTypes(QList<EnvelopeType>* types, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q, "SELECT FPostID, FPostTemplateName FROM Qel_ZuziZozoList ORDER BY FPostID",
                   {}, error))
        return false;
    types->clear();
    while (q.next())
        types->append({q.value(0).toInt(), q.value(1).toString()});
    return true;
}

bool SenderProfiles::formTypes(QList<FormType>* types, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT FPostName, FPostID, FID, FOwnCorp, FOwnAdd, FOwnZipCode "
                   "FROM Qel_ZuziZozoNoIDList ORDER BY FPostName, FID",
                   {}, error))
        return false;
    types->clear();
    // Counts the rows per FPostID while reading, since whether a label needs more than the name is
    // known only after the last row.
    QHash<int, int> profilesOfType;
    while (q.next()) {
        FormType type;
        type.postName = type.label = q.value(0).toString();
        type.postId = q.value(1);
        type.profileId = q.value(2).toInt();
        type.sender = {q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        ++profilesOfType[type.postId.toInt()];
        types->append(type);
    }
    // Two profiles of one type would look alike in a list, so each gets its sender's unit added:
    // name "A" with units "X" and "Y" becomes "A – X" and "A – Y". A type with one profile keeps
    // the plain name.
    for (FormType& type : *types)
        if (profilesOfType.value(type.postId.toInt()) > 1)
            type.label = type.postName + QStringLiteral(" – ") + type.sender.ownCorp.trimmed();
    return true;
}

bool SenderProfiles::allSenders(QList<TypedSender>* senders, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT FPostID, FPostName, FOwnCorp, FOwnAdd, FOwnZipCode FROM "
                   "Qel_ZuziZozoNoIDList ORDER BY FPostName, FID",
                   {}, error))
        return false;
    senders->clear();
    while (q.next())
        senders->append({q.value(0).toInt(),
                         q.value(1).toString(),
                         {q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}});
    return true;
}

// With several profiles of one type, the one with the highest FID wins, because each row
// overwrites the one before.
bool SenderProfiles::senderOfType(const QVariant& postId, std::optional<Sender>* sender)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT FOwnCorp, FOwnAdd, FOwnZipCode FROM Qel_ZuziZozoNoIDList "
                   "WHERE FPostID = ? ORDER BY FID",
                   {postId}))
        return false;
    // True with *sender empty therefore means that the type has no profile, while false means that
    // the statement failed.
    sender->reset();
    while (q.next())
        *sender = Sender{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

bool SenderProfiles::add(const Profile& p, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q,
                     "INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnName, FOwnAdd, "
                     "FOwnZipCode, FOwnCorp, FOwnTel) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {p.postId, p.postName, p.ownName, p.ownAdd, p.ownZipCode, p.ownCorp, p.ownTel},
                     error);
}

// FPostID and FPostName are not written, so a profile stays with the type it was added under. The
// values are bound by position, fid last.
bool SenderProfiles::update(int fid, const Profile& p, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q,
                     "UPDATE Qel_ZuziZozoNoIDList SET FOwnName = ?, FOwnAdd = ?, FOwnZipCode = ?, "
                     "FOwnCorp = ?, FOwnTel = ? WHERE FID = ?",
                     {p.ownName, p.ownAdd, p.ownZipCode, p.ownCorp, p.ownTel, fid}, error);
}

bool SenderProfiles::remove(int fid, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "DELETE FROM Qel_ZuziZozoNoIDList WHERE FID = ?", {fid}, error);
}
