#pragma once

#include <QString>

// Checks a recipient's postal code against the address (PostalRegions)
// before a save, a print or an import stores it. It only warns: the caller
// asks the operator and keeps what they decide.
namespace PostalAddressCheck {

enum class Kind
{
    None,
    // Five digits that, with the leading 0 a spreadsheet dropped, make a code
    // of the division the address names: 10010 with 呼和浩特市… → 010010.
    DroppedZero,
    // A six-digit code of another division than the address names.
    OtherDivision
};

struct Warning
{
    Kind kind = Kind::None;
    // "10010 → 010010？", or "邮编 100871 属于北京市，地址却是上海市…".
    QString text;
    // For DroppedZero: the code with its leading 0.
    QString fixedCode;

    bool any() const { return kind != Kind::None; }
};

// The warning for a code (trimmed here) and an address; Kind::None when
// they agree, when either says nothing about a division, or when the code's
// range is uncertain.
Warning check(const QString& postalCode, const QString& address);

} // namespace PostalAddressCheck
