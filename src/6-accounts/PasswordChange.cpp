/*
 * Changes a password in a fixed order: the two new entries are compared, the account is read, the
 * old password is tested, and only then is the new value stored. Each refusal returns before the
 * write, so the stored password stays as it was.
 */
#include "6-accounts/PasswordChange.h"

#include "6-accounts/OperatorAccounts.h"
#include "6-accounts/PasswordVerifier.h"

namespace PasswordChange {

Result change(int fid, const QString& oldPassword, const QString& newPassword,
              const QString& confirmation)
{
    // Starts as Failed, so the early returns below that set no outcome report a failure.
    Result result;
    if (newPassword != confirmation) {
        result.outcome = Outcome::Mismatch;
        return result;
    }
    bool readFailed = false;
    const auto account = OperatorAccounts::findById(fid, &result.error, &readFailed);
    if (readFailed)
        return result;
    if (!account) {
        result.outcome = Outcome::NoAccount;
        return result;
    }
    // CheckPassword refuses an empty stored value, so an account without a password is handled
    // apart: its old password must be left empty.
    const bool oldAccepted = PasswordVerifier::isEmpty(account->FLoginPwd)
                                 ? oldPassword.isEmpty()
                                 : PasswordVerifier::CheckPassword(oldPassword, account->FLoginPwd);
    if (!oldAccepted) {
        result.outcome = Outcome::WrongOldPassword;
        return result;
    }
    // Stays empty for an empty new password, which stores "no password".
    QString verifier;
    if (!newPassword.isEmpty()) {
        verifier = PasswordVerifier::HashPassword(newPassword);
        if (verifier.isEmpty()) {
            result.error = QStringLiteral("密码加密失败。");
            return result;
        }
    }
    if (!OperatorAccounts::storePassword(fid, verifier, &result.error))
        return result;
    result.outcome = Outcome::Changed;
    return result;
}

} // namespace PasswordChange
