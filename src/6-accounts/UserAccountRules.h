#pragma once

#include <QString>

// What user management checks before it stores an account.
namespace UserAccountRules {
enum class Check
{
    Ok,
    BlankName,
    TooLong,
    Duplicate,
    Failed
};

inline const QString kBlankNameMessage = QStringLiteral("请填写登陆名称！");
inline const QString kDuplicateMessage = QStringLiteral("此登陆名称已存在，请输入其他登陆名重试!");
inline const QString kBuiltInMessage =
    QStringLiteral("系统内设帐号不能删除，只能对其修改或添加新的用户!");

inline constexpr int kBuiltInAccountId = 1;

// Checks a login name for a new account (exceptFid 0) or for the account
// exceptFid being edited. A name longer than 100 code units has no code and
// is refused: it could never be found at login.
Check checkLoginName(const QString& loginName, int exceptFid, QString* error);

inline bool mayDelete(int fid)
{
    return fid != kBuiltInAccountId;
}
} // namespace UserAccountRules
