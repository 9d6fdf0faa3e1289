#pragma once

#include <QString>
#include <optional>

// The lookup key of a login name (and the old stored form of a password):
// uppercase hexadecimal of the text's UTF-16LE bytes.
namespace LoginCode {
// At most this many UTF-16 code units are encoded.
inline constexpr int kMaxCodeUnits = 100;
inline const QString kTooLongMessage = QStringLiteral("GetAsc过程出错！");

// The encoding without any message; nothing for a text that is too long.
std::optional<QString> encode(const QString& text);
} // namespace LoginCode

// The encoding as stored rows use it: empty for a text longer than 100 code
// units (the caller tells the operator, kTooLongMessage) and for enabled = false.
QString GetAsc(const QString& text, bool enabled = true);
