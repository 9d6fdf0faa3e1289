#pragma once

#include "6-envelope/ControlKind.h"

#include <QString>
#include <QStringList>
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

// Items a type prints that have no control on the form, named with a number
// after these prefixes ("LblFixedText1"): a fixed text, its caption the text;
// the date of printing, its caption the date's format (one of printDateFormats).
inline const QString kFixedTextPrefix = QStringLiteral("LblFixedText");
inline const QString kPrintDatePrefix = QStringLiteral("LblPrintDate");
bool isFixedText(const QString& name);
bool isPrintDate(const QString& name);
inline bool isPrintOnly(const QString& name)
{
    return isFixedText(name) || isPrintDate(name);
}
// "yyyy年M月d日" (2026年12月18日), "yyyy-MM-dd" (2026-12-18), …; the first is
// the one a new date item gets.
const QStringList& printDateFormats();

// What kind of control the form has under this name; nothing for a name the
// form does not have (a layout naming it cannot be printed).
std::optional<ControlKind> kindOf(const QString& name);
} // namespace EnvelopeControls
