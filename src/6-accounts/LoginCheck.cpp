/*
 * Decides a login by turning the name into its code, reading the account and testing the password,
 * with an early return at the first check that fails. The accepted path also writes: an old-form
 * password is replaced by a hash, then the account is marked as logged in. An error in either
 * write makes the whole attempt Failed, even though the password was right.
 */
#include "6-accounts/LoginCheck.h"

#include "2-db/Database.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/PasswordVerifier.h"

namespace LoginCheck {

namespace {
Result failed(const QString& error)
{
    Result r;
    r.outcome = Outcome::Failed;
    r.error = error;
    return r;
}
} // namespace

Result attempt(const QString& loginName, const QString& typedPassword)
{
    Result result;
    const auto encoded = LoginCode::encode(loginName);
    if (!encoded) {
        result.outcome = Outcome::NameTooLong;
        return result;
    }
    const QString code = *encoded;
    QString error;
    bool readFailed = false;
    const auto account = OperatorAccounts::findByCode(code, &error, &readFailed);
    // Has to be tested before the missing account, since a failed read also returns no account and
    // would be reported as an unknown name.
    if (readFailed)
        return failed(error);
    if (!account) {
        result.outcome = Outcome::NoAccount;
        return result;
    }
    // Set before the password test, so the two password refusals carry the account too; a result
    // from failed() holds a default one.
    result.account = *account;

    if (PasswordVerifier::isEmpty(account->FLoginPwd)) {
        if (!typedPassword.isEmpty()) {
            result.outcome = Outcome::PasswordNotExpected;
            return result;
        }
    } else if (!PasswordVerifier::CheckPassword(typedPassword, account->FLoginPwd)) {
        result.outcome = Outcome::WrongPassword;
        return result;
    } else if (PasswordVerifier::isLegacy(account->FLoginPwd)) {
        // The typed text has just matched the old form, so it is the real password and can be
        // hashed in its place.
        const QString hash = PasswordVerifier::HashPassword(typedPassword);
        if (hash.isEmpty())
            return failed(QStringLiteral("密码加密失败。"));
        if (!OperatorAccounts::storePassword(account->FID, hash, &error))
            return failed(error);
    }

    if (!OperatorAccounts::markLoggedIn(code, &error))
        return failed(error);
    result.outcome = Outcome::Accepted;
    return result;
}

bool showsDefaultHint(const QString& selectedLoginName)
{
    if (Database::CountRows(QStringLiteral("Qel_ZuziZozoLoginUsers")) >= 2)
        return false;
    const auto code = LoginCode::encode(selectedLoginName);
    // An empty name encodes to an empty code, which could match a row stored with an empty
    // FLoginCode.
    if (!code || code->isEmpty())
        return false;
    QString error;
    bool readFailed = false;
    const auto account = OperatorAccounts::findByCode(*code, &error, &readFailed);
    // A failed read gives no account and so simply no hint; the error is not passed on.
    return account && PasswordVerifier::isEmpty(account->FLoginPwd);
}

} // namespace LoginCheck
