#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A row of Qel_ZuziZozoLoginUsers.
struct OperatorAccount
{
    int FID = 0;
    QString FLoginName;
    QString FLoginCode;
    QString FLoginPwd; // PasswordVerifier; Null reads as empty
    QString FUserName;
    QString FMemo;
    bool FIsManager = false;
};

// The statements on the accounts table, all on the shared connection and with
// every value bound. Each returns false (or nothing) with *error on a
// database error.
namespace OperatorAccounts {
std::optional<QList<OperatorAccount>> all(QString* error);
std::optional<OperatorAccount> findByCode(const QString& code, QString* error, bool* failed);
std::optional<OperatorAccount> findById(int fid, QString* error, bool* failed);
// Whether another account (FID other than exceptFid; 0 for none) has code.
bool codeTaken(const QString& code, int exceptFid, bool* taken, QString* error);
// The login name of the first account marked as logged in, if any.
std::optional<QString> loggedInLoginName(QString* error);

// Takes the logged-in mark off every account; on a shared database only off
// the account this desk marked (other desks' logins keep theirs).
bool clearLoggedInMarks(QString* error);
bool markLoggedIn(const QString& code, QString* error);
bool storePassword(int fid, const QString& verifier, QString* error);
bool insert(const QString& loginName, const QString& userName, const QString& memo, QString* error);
bool update(int fid, const QString& loginName, const QString& userName, const QString& memo,
            QString* error);
bool remove(int fid, QString* error);
// Replaces every stored old-form password by its Argon2id hash (run at
// start-up, so none stays at rest for accounts that never log in again).
// *replaced counts the accounts changed.
bool hashLegacyPasswords(QString* error, int* replaced = nullptr);
} // namespace OperatorAccounts
