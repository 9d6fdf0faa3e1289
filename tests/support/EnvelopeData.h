#pragma once

#include <QString>

// Rows the envelope form reads, for tests that open it on a fresh database.
// The seed's types: 1 B6, 2 C4, 3 C5, 4 C6, 5 DL, 6 ZL.
constexpr int kDlType = 5;
bool addSenderProfile(int postId, const QString& corp = QString(),
                      const QString& address = QString(), const QString& zipCode = QString());
bool addRecipient(const QString& organisation, const QString& name, const QString& address,
                  const QString& postalCode);
// Marks the seeded account as the one logged in (saving needs it).
bool markOperatorLoggedIn();
// How many accounts are marked logged in.
int markedAccounts();
