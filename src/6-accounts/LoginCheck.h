#pragma once

#include "6-accounts/OperatorAccounts.h"

#include <QString>

// The login decision: finds the account by the code of its login name, checks
// the typed password, upgrades an old stored password to a hash and marks the
// account as logged in.
namespace LoginCheck {
enum class Outcome
{
    Accepted,
    NameTooLong, // no account can have the name: LoginCode::kTooLongMessage, then as NoAccount
    NoAccount,
    PasswordNotExpected,
    WrongPassword,
    Failed
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    OperatorAccount account; // as read before the login marked it
    QString error;           // for Failed
};

inline const QString kCaption = QStringLiteral("登陆提示");
inline const QString kNoAccountMessage =
    QStringLiteral("软件默认登录名为Admin，密码为空，请选择用户名为Admin后直接点击确定进入软件！"
                   "建议首次使用后在软件用户管理里设置登录密码！");
inline const QString kPasswordNotExpectedMessage =
    QStringLiteral("软件默认登录名为Admin，密码为空，请直接点击确定进入软件！"
                   "建议首次使用后在软件用户管理里设置登录密码！");
inline const QString kWrongPasswordMessage = QStringLiteral("登陆密码输入不正确,请重新输入!");

// A login name longer than 100 code units finds no account (NameTooLong).
Result attempt(const QString& loginName, const QString& typedPassword);

// Whether the login window shows its "default login" hint: only with fewer
// than two accounts, when the selected account has no password.
bool showsDefaultHint(const QString& selectedLoginName);
} // namespace LoginCheck
