#pragma once

#include <QString>
#include <optional>

// The value kept in FLoginPwd. Empty (or Null) means "no password"; a hash
// made here starts with "$" (Argon2id in libsodium's own text layout: scheme,
// parameters, salt and hash); anything else is the old form, GetAsc of the
// password, which only holds 0-9 and A-F and is still accepted until it is
// replaced by a hash.
namespace PasswordVerifier {
bool isEmpty(const QString& stored);
bool isLegacy(const QString& stored);
// The password an old-form value stands for (it is reversible); nothing when
// stored is not a well-formed old form.
std::optional<QString> legacyClearText(const QString& stored);

// A salted one-way hash of password (UTF-8). Empty text if hashing fails
// (out of memory), which callers treat as an error.
QString HashPassword(const QString& password);

// Whether typed matches stored, compared in constant time. An empty stored
// value matches nothing: callers decide about accounts without a password.
bool CheckPassword(const QString& typed, const QString& stored);
} // namespace PasswordVerifier
