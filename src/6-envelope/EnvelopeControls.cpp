#include "6-envelope/EnvelopeControls.h"

namespace EnvelopeControls {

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
    return std::nullopt;
}

} // namespace EnvelopeControls
