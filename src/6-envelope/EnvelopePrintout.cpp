/*
 * Turns an envelope and a layout into the texts the print engine draws. contentsOf walks the
 * layout's items and asks printOnlyText first, because a fixed text or a date has its wording in
 * the item itself; the rest take their text from textOf, which looks the control name up among the
 * envelope's fields. Nothing here keeps state between calls, and the day is read once per
 * contentsOf call.
 */
#include "6-envelope/EnvelopePrintout.h"

#include "1-platform/Clock.h"
#include "6-envelope/EnvelopeControls.h"

namespace EnvelopePrintout {

QString textOf(const Envelope& e, const QString& name)
{
    using namespace EnvelopeControls;
    // The pairs hold references, so a text is copied only when its match is returned.
    const std::pair<const QString&, const QString&> texts[] = {
        {kType, e.typeName},
        {kRecipientOrganisation, e.recipient.organisation},
        {kRecipientAddress, e.recipient.address},
        {kRecipientName, e.recipient.name},
        {kRecipientPhone, e.recipient.phone},
        {kRecipientCode, e.recipient.postalCode},
        {kSenderOrganisation, e.sender.organisation},
        {kSenderAddress, e.sender.address},
        {kSenderCode, e.sender.postalCode},
        {kQinJi, e.qinJi},
        {kShou, e.shou},
    };
    for (const auto& [control, text] : texts)
        if (control == name)
            return text;
    return QString();
}

std::optional<QString> printOnlyText(const LayoutItem& item, const QDate& today)
{
    if (EnvelopeControls::isFixedText(item.fieldName))
        return item.caption;
    if (EnvelopeControls::isPrintDate(item.fieldName)) {
        const QStringList& formats = EnvelopeControls::printDateFormats();
        // A caption that is not a known format gives way to the first known one instead of being
        // used as a pattern.
        return today.toString(formats.contains(item.caption) ? item.caption : formats.first());
    }
    return std::nullopt;
}

EnvelopeContents contentsOf(const Envelope& envelope, const QList<LayoutItem>& items)
{
    // A reprint too: the envelope goes out on the day it is printed.
    const QDate today = Clock::today();
    EnvelopeContents contents;
    for (const LayoutItem& item : items) {
        const std::optional<ControlKind> kind = EnvelopeControls::kindOf(item.fieldName);
        if (!kind)
            continue;
        ControlContent content;
        content.kind = *kind;
        // The form hides what the layout hides; hidden controls do not print.
        content.visible = !item.notVisible;
        content.text = printOnlyText(item, today).value_or(textOf(envelope, item.fieldName));
        // Only the code is built from the trimmed text; content.text keeps its blanks.
        if (*kind == ControlKind::PostalCode)
            content.code = PostalCodeContent::fromCode(content.text.trimmed(), item.lenSize);
        contents.insert(item.fieldName, content);
    }
    return contents;
}

QString jobTitle(const Envelope& envelope)
{
    // A name of blanks alone counts as none, and the title is then the bare word without the dash.
    const QString recipient = envelope.recipient.name.trimmed();
    return recipient.isEmpty() ? QStringLiteral("信封") : QStringLiteral("信封 – ") + recipient;
}

} // namespace EnvelopePrintout
