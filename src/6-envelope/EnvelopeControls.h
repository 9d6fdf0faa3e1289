#pragma once

#include "6-envelope/ControlKind.h"

#include <QString>
#include <optional>

// The envelope form's controls by name (their objectName, and the FFieldName
// of a layout's item rows): the one place these names are written.
namespace EnvelopeControls {
inline const QString kType = QStringLiteral("CmbSelBank");
inline const QString kRecipientCode = QStringLiteral("ZuziZozoInput1");
inline const QString kRecipientAddress = QStringLiteral("CmbClientAdd");
inline const QString kRecipientOrganisation = QStringLiteral("CmbClientName");
inline const QString kQinJi = QStringLiteral("TxtQinJi");
inline const QString kRecipientName = QStringLiteral("TxtClientName");
inline const QString kShou = QStringLiteral("TxtShou");
inline const QString kRecipientPhone = QStringLiteral("TxtClientPhone");
inline const QString kSenderOrganisation = QStringLiteral("TxtSelfName");
inline const QString kSenderAddress = QStringLiteral("TxtChuBankAdd");
inline const QString kSenderCode = QStringLiteral("ZuziZozoInput2");
inline const QString kSpareAddress = QStringLiteral("TxtClientAdd");
inline const QString kGuide = QStringLiteral("Command4");

// What kind of control the form has under this name; nothing for a name the
// form does not have (a layout naming it cannot be printed).
std::optional<ControlKind> kindOf(const QString& name);
} // namespace EnvelopeControls
