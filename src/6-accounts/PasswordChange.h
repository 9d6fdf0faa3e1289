#pragma once

#include <QString>

// Changing (or removing, with an empty new password) the password of one
// account, given its old password.
namespace PasswordChange {
enum class Outcome
{
    Changed,
    Mismatch,
    NoAccount,
    WrongOldPassword,
    Failed
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    QString error; // for Failed
};

inline const QString kMismatchMessage = QStringLiteral("两次密码输入不一致,请重新输入");
inline const QString kWrongOldMessage = QStringLiteral("旧密码输入不正确,请重新输入!");
inline const QString kChangedMessage = QStringLiteral("密码修改成功！");

Result change(int fid, const QString& oldPassword, const QString& newPassword,
              const QString& confirmation);
} // namespace PasswordChange
