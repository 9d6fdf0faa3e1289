/*
 * Runs the SQL for the operator accounts and turns rows into OperatorAccount values. The
 * statements go through run, which refuses a closed database before anything is executed, and the
 * two single-account lookups share findOne. FIsManager serves here as the logged-in mark:
 * markLoggedIn sets it and remembers the code in ownMark, which clearLoggedInMarks needs on a
 * shared database to find this desk's own mark. Codes are derived from login names on insert and
 * update, so the name and its code are written together.
 */
#include "6-accounts/OperatorAccounts.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/PasswordVerifier.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace OperatorAccounts {

namespace {
// The order is fixed: read() takes the values by position, so a column added or moved here must be
// moved there as well.
const char* const kColumns = "FID, FLoginName, FLoginCode, FLoginPwd, FUserName, FMemo, FIsManager";

OperatorAccount read(const QSqlQuery& q)
{
    OperatorAccount a;
    a.FID = q.value(0).toInt();
    a.FLoginName = q.value(1).toString();
    a.FLoginCode = q.value(2).toString();
    a.FLoginPwd = q.value(3).toString();
    a.FUserName = q.value(4).toString();
    a.FMemo = q.value(5).toString();
    a.FIsManager = q.value(6).toInt() != 0;
    return a;
}

// Gives a closed database its own message; error may be null for that case.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    if (!Database::isOpen()) {
        if (error)
            *error = QStringLiteral("数据库没有打开。");
        return false;
    }
    return Sql::exec(q, sql, values, error);
}

// where is pasted into the statement as a column name and must come from code, never from input;
// value is bound. failed must not be null. An empty result with *failed false means that no row
// matched, and with several matches the lowest FID wins.
std::optional<OperatorAccount> findOne(const QString& where, const QVariant& value, QString* error,
                                       bool* failed)
{
    QSqlQuery q(Database::SharedConnection());
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(kColumns) +
                        QStringLiteral(" FROM Qel_ZuziZozoLoginUsers WHERE ") + where +
                        QStringLiteral(" = ? ORDER BY FID");
    *failed = !run(q, sql, {value}, error);
    if (*failed || !q.next())
        return std::nullopt;
    return read(q);
}
} // namespace

std::optional<QList<OperatorAccount>> all(QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!run(q,
             QStringLiteral("SELECT ") + QLatin1String(kColumns) +
                 QStringLiteral(" FROM Qel_ZuziZozoLoginUsers ORDER BY FID"),
             {}, error))
        return std::nullopt;
    QList<OperatorAccount> list;
    while (q.next())
        list.append(read(q));
    return list;
}

std::optional<OperatorAccount> findByCode(const QString& code, QString* error, bool* failed)
{
    return findOne(QStringLiteral("FLoginCode"), code, error, failed);
}

std::optional<OperatorAccount> findById(int fid, QString* error, bool* failed)
{
    return findOne(QStringLiteral("FID"), fid, error, failed);
}

// The return value tells whether the query worked and *taken holds the answer, so *taken must not
// be read after false: it is left as it was. With exceptFid set to an account's own FID, saving
// that account under an unchanged name is no clash.
bool codeTaken(const QString& code, int exceptFid, bool* taken, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!run(q,
             QStringLiteral("SELECT FID FROM Qel_ZuziZozoLoginUsers WHERE FLoginCode = ? "
                            "AND FID <> ?"),
             {code, exceptFid}, error))
        return false;
    *taken = q.next();
    return true;
}

// A database error and the absence of a marked account both give an empty result, so a caller that
// must tell them apart has to look at *error.
std::optional<QString> loggedInLoginName(QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!run(q,
             QStringLiteral("SELECT FLoginName FROM Qel_ZuziZozoLoginUsers WHERE FIsManager = 1 "
                            "ORDER BY FID"),
             {}, error) ||
        !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

namespace {
// The login code this desk marked, for as long as the mark is its own.
std::optional<QString>& ownMark()
{
    // Lives as long as the program, in memory only: after a restart a shared database may still
    // hold a mark that this desk no longer knows as its own.
    static std::optional<QString> code;
    return code;
}
} // namespace

bool clearLoggedInMarks(QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!Database::isShared())
        return run(q, QStringLiteral("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 0"), {},
                   error);
    // This desk has marked nothing, so any marks in the shared table belong to others and stay.
    if (!ownMark())
        return true;
    if (!run(q,
             QStringLiteral("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 0 "
                            "WHERE FLoginCode = ?"),
             {*ownMark()}, error))
        return false;
    // Forgotten only after the update succeeded, so that a failed call can be repeated.
    ownMark().reset();
    return true;
}

// Sets the mark without taking off an earlier one. ownMark holds a single code, so on a shared
// database clearLoggedInMarks must run before another account is marked, or the earlier mark can
// no longer be cleared from here.
bool markLoggedIn(const QString& code, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!run(q,
             QStringLiteral("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 "
                            "WHERE FLoginCode = ?"),
             {code}, error))
        return false;
    ownMark() = code;
    return true;
}

// Writes verifier as it is given: it must already be a hash, or empty for an account without a
// password. Clear text passed here would be stored as such.
bool storePassword(int fid, const QString& verifier, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return run(q, QStringLiteral("UPDATE Qel_ZuziZozoLoginUsers SET FLoginPwd = ? WHERE FID = ?"),
               {verifier, fid}, error);
}

// Can be run again at any time, since values that already are hashes are skipped. Rows changed
// before a failure are not undone here, and *replaced has counted them; a later run takes up the
// rest.
bool hashLegacyPasswords(QString* error, int* replaced)
{
    if (replaced)
        *replaced = 0;
    // The whole list is read first, so the select is finished before the updates begin.
    const auto accounts = all(error);
    if (!accounts)
        return false;
    for (const OperatorAccount& account : *accounts) {
        const auto clear = PasswordVerifier::legacyClearText(account.FLoginPwd);
        // Skips accounts without a password, those already hashed, and values that are no
        // well-formed old form, which stay as they are.
        if (!clear)
            continue;
        const QString hash = PasswordVerifier::HashPassword(*clear);
        if (hash.isEmpty()) {
            if (error)
                *error = QStringLiteral("密码加密失败。");
            return false;
        }
        if (!storePassword(account.FID, hash, error))
            return false;
        if (replaced)
            ++*replaced;
    }
    return true;
}

// The new account starts without a password. The name should have passed
// UserAccountRules::checkLoginName: one that is too long would be stored with an empty code
// instead of being refused here.
bool insert(const QString& loginName, const QString& userName, const QString& memo, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return run(q,
               QStringLiteral("INSERT INTO Qel_ZuziZozoLoginUsers "
                              "(FLoginName, FLoginCode, FLoginPwd, FUserName, FMemo) "
                              "VALUES (?, ?, '', ?, ?)"),
               {loginName, LoginCode::encode(loginName).value_or(QString()), userName, memo},
               error);
}

// Writes the name and its code in one statement so that the two cannot drift apart, and leaves the
// password and the logged-in mark alone. The same name check is expected beforehand as for insert.
bool update(int fid, const QString& loginName, const QString& userName, const QString& memo,
            QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return run(q,
               QStringLiteral("UPDATE Qel_ZuziZozoLoginUsers SET FLoginName = ?, FLoginCode = ?, "
                              "FUserName = ?, FMemo = ? WHERE FID = ?"),
               {loginName, LoginCode::encode(loginName).value_or(QString()), userName, memo, fid},
               error);
}

// Deletes whichever account is named, the built-in one included; UserAccountRules::mayDelete is
// the test for that and belongs before this call.
bool remove(int fid, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return run(q, QStringLiteral("DELETE FROM Qel_ZuziZozoLoginUsers WHERE FID = ?"), {fid}, error);
}

} // namespace OperatorAccounts
