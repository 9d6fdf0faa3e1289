/*
 * Sorts names into control kinds by comparing them with the fixed names and the two numbered
 * prefixes. kindOf tries the form's own controls first and the print-only patterns last.
 */
#include "6-envelope/EnvelopeControls.h"

namespace EnvelopeControls {

namespace {
// The prefix followed by a number 1–999 without leading zeros.
bool isNumbered(const QString& name, const QString& prefix)
{
    if (!name.startsWith(prefix))
        return false;
    const QStringView number = QStringView(name).mid(prefix.size());
    bool ok = false;
    const int n = number.toInt(&ok);
    // Comparing the text with the number written afresh refuses other spellings: "07" reads as 7
    // but is not "7".
    return ok && n >= 1 && n <= 999 && number == QString::number(n);
}
} // namespace

bool isFixedText(const QString& name)
{
    return isNumbered(name, kFixedTextPrefix);
}

bool isPrintDate(const QString& name)
{
    return isNumbered(name, kPrintDatePrefix);
}

const QStringList& printDateFormats()
{
    // Built on the first call and kept, so the returned reference stays good; the order matters,
    // as the first entry is the default.
    static const QStringList formats{QStringLiteral("yyyy年M月d日"), QStringLiteral("yyyy-MM-dd"),
                                     QStringLiteral("yyyy年MM月dd日"), QStringLiteral("yyyy.MM.dd"),
                                     QStringLiteral("yyyy/MM/dd")};
    return formats;
}

std::optional<ControlKind> kindOf(const QString& name)
{
    if (name == kRecipientCode || name == kSenderCode)
        return ControlKind::PostalCode;
    if (name == kType || name == kRecipientAddress || name == kRecipientOrganisation)
        return ControlKind::DropDown;
    if (name == kQinJi || name == kRecipientName || name == kShou || name == kRecipientPhone ||
        name == kSenderOrganisation || name == kSenderAddress || name == kSpareAddress)
        return ControlKind::TextBox;
    if (name == kGuide)
        return ControlKind::Other;
    // These have no control on the form, yet count as labels because their caption is what gets
    // printed.
    if (isPrintOnly(name))
        return ControlKind::Label;
    return std::nullopt;
}

} // namespace EnvelopeControls
