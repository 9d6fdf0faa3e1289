#pragma once

#include <QString>

class QObject;

// What a window asks before it saves or prints a postal code that does not
// fit the address (PostalAddressCheck): a code that lost its leading 0 is
// offered fixed, a code of another division asks whether to go on. It
// warns; the operator decides.
namespace PostalCodeWarning {

struct Outcome
{
    bool proceed = true;
    // The code to use: the fixed one when the operator took it, else as typed.
    QString code;
};

// action names what happens next: "保存" or "打印".
Outcome confirm(QObject* parent, const QString& code, const QString& address,
                const QString& action);

} // namespace PostalCodeWarning
