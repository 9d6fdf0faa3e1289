#include "6-envelope/EnvelopePrintout.h"

#include "6-envelope/EnvelopeControls.h"

namespace EnvelopePrintout {

QString textOf(const Envelope& e, const QString& name)
{
    using namespace EnvelopeControls;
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

EnvelopeContents contentsOf(const Envelope& envelope, const QList<LayoutItem>& items)
{
    EnvelopeContents contents;
    for (const LayoutItem& item : items) {
        const std::optional<ControlKind> kind = EnvelopeControls::kindOf(item.fieldName);
        if (!kind)
            continue;
        ControlContent content;
        content.kind = *kind;
        // The form hides what the layout hides; hidden controls do not print.
        content.visible = !item.notVisible;
        content.text = textOf(envelope, item.fieldName);
        if (*kind == ControlKind::PostalCode)
            content.code = PostalCodeContent::fromCode(content.text.trimmed(), item.lenSize);
        contents.insert(item.fieldName, content);
    }
    return contents;
}

QString jobTitle(const Envelope& envelope)
{
    const QString recipient = envelope.recipient.name.trimmed();
    return recipient.isEmpty() ? QStringLiteral("信封") : QStringLiteral("信封 – ") + recipient;
}

} // namespace EnvelopePrintout
