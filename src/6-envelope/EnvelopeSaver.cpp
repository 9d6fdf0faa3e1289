/*
 * Stores one filled envelope as a history row and keeps the switch for doing so after printing.
 * save is a chain of checks, each returning at once with the message to show, and the insert is
 * its last step, so an early return leaves the history untouched. The insert needs what the
 * earlier steps found: the type's id and the operator's login name.
 */
#include "6-envelope/EnvelopeSaver.h"

#include "1-platform/AppSettings.h"
#include "1-platform/Clock.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "5-settings/CommonVar.h"

#include <QSqlQuery>

namespace EnvelopeSaver {

namespace {
const QString kCaption = kProgramCaption;

Outcome refused(const QString& text, const QString& caption = kCaption)
{
    return {false, {text, caption, MsgIcon::Critical, MsgButtons::Ok}};
}
} // namespace

namespace {
const QString kAutoSaveKey = QStringLiteral("Print/AutoSaveEnvelope");
}

bool autoSaveAfterPrinting()
{
    // Only the exact text "1" counts as on; a missing key or another value reads as off.
    return AppSettings::value(kAutoSaveKey, QStringLiteral("0")) == QStringLiteral("1");
}

void setAutoSaveAfterPrinting(bool on)
{
    AppSettings::setValue(kAutoSaveKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The code is tested as a number but returned as typed, so leading zeros survive: "010000" reads
// as 10000 and is kept, while "000000" reads as 0 and becomes empty. Text that is not a number is
// kept too.
QString storedCode(const QString& code)
{
    bool ok = false;
    const qlonglong value = code.trimmed().toLongLong(&ok);
    if (code.trimmed().isEmpty() || (ok && value == 0))
        return QString();
    return code;
}

Outcome save(const EnvelopeFields& f)
{
    if (f.clientName.isEmpty())
        return refused(
            QStringLiteral("收信人姓名不能为空，输入收信人姓名后才能保存填开信封信息！"));
    if (f.clientAdd.isEmpty())
        return refused(
            QStringLiteral("收信人地址不能为空，输入收信人地址后才能保存填开信封信息！"));

    QSqlQuery q(Database::SharedConnection());
    QString error;
    if (!Sql::exec(q,
                   "SELECT FPostID FROM Qel_ZuziZozoList WHERE FPostTemplateName = ? "
                   "ORDER BY FPostID",
                   {f.postType}, &error))
        return refused(QStringLiteral("保存失败：") + error, QStringLiteral("错误提示"));
    if (!q.next())
        return refused(
            QStringLiteral("信封类型“%1”不存在，请在信封类型列表中选择信封类型后再保存！")
                .arg(f.postType));
    // Taken out now because the same query object runs again below and drops this row. If several
    // types share the name, the lowest FPostID is used.
    const int postId = q.value(0).toInt();

    // The operator of this program's own session: another copy of the program
    // on the same database marks its own login in the accounts table.
    QString creator;
    if (CommonVar::CurrentOperator().FID != 0) {
        if (!Sql::exec(q, "SELECT FLoginName FROM Qel_ZuziZozoLoginUsers WHERE FID = ?",
                       {CommonVar::CurrentOperator().FID}, &error))
            return refused(QStringLiteral("保存失败：") + error, QStringLiteral("错误提示"));
        if (q.next())
            creator = q.value(0).toString();
    }
    // Still null when no operator is logged in, the account has no row, or its login name is NULL.
    if (creator.isNull())
        return refused(QStringLiteral("没有找到当前登录的操作员，请重新登录后再保存！"));

    // The values are bound by position, so their order must follow the column list.
    if (!Sql::exec(q,
                   "INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientNameCorp, "
                   "FClientName, FClientCode, FClientAdd, FPostPrintDate, FOwnNameCorp, FOwnCode, "
                   "FOwnAdd, FShouQi, FCreat, FClientPhone) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {postId, f.postType, f.clientCorp, f.clientName, storedCode(f.clientCode),
                    f.clientAdd, Clock::today().toString(Qt::ISODate), f.ownCorp,
                    storedCode(f.ownCode), f.ownAdd, f.shouQi, creator, f.clientPhone},
                   &error))
        return refused(QStringLiteral("保存失败，信封信息没有保存：") + error,
                       QStringLiteral("错误提示"));
    return {true,
            {QStringLiteral("保存成功"), QStringLiteral("鹭岚免费版提示"), MsgIcon::Information,
             MsgButtons::Ok}};
}

} // namespace EnvelopeSaver
