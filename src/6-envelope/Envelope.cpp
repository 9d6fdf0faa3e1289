/*
 * Converts an envelope to its history row and back; qinJi is copied in neither direction, so a
 * rebuilt envelope has the default one.
 */
#include "6-envelope/Envelope.h"

#include "6-envelope/EnvelopeSaver.h"

EnvelopeFields Envelope::fields() const
{
    EnvelopeFields f;
    f.postType = typeName;
    f.clientCorp = recipient.organisation;
    f.clientName = recipient.name;
    f.clientCode = recipient.postalCode;
    f.clientAdd = recipient.address;
    f.clientPhone = recipient.phone;
    f.ownCorp = sender.organisation;
    f.ownCode = sender.postalCode;
    f.ownAdd = sender.address;
    f.shouQi = shou;
    return f;
}

Envelope Envelope::fromFields(int postId, const EnvelopeFields& f)
{
    Envelope e;
    e.postId = postId;
    e.typeName = f.postType;
    // Values go by position, in the order Recipient and Sender declare their members; all are
    // strings, so a swapped pair would still compile.
    e.recipient = {f.clientName, f.clientCorp, f.clientAdd, f.clientCode, f.clientPhone};
    e.sender = {f.ownCorp, f.ownAdd, f.ownCode};
    // An envelope saved before 收 was kept prints the form's 收.
    if (!f.shouQi.isNull())
        e.shou = f.shouQi;
    return e;
}
