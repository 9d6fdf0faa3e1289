/*
 * Turns a recipient into a flat list of ten texts and back, the two directions agreeing by
 * position alone, so that trimming can loop over the list instead of naming every field.
 */
#include "6-addressbook/Recipient.h"

Recipient Recipient::trimmed() const
{
    return fromGridTexts([this] {
        QStringList texts = gridTexts();
        for (QString& t : texts)
            t = t.trimmed();
        return texts;
    }());
}

QStringList Recipient::gridTexts() const
{
    return {clientId,         name,    nameCode, formOfAddress, organisation,
            organisationCode, address, phone,    postalCode,    fid};
}

Recipient Recipient::fromGridTexts(const QStringList& texts)
{
    // value() gives an empty string past the end, so a shorter list leaves the remaining fields
    // empty.
    Recipient r;
    r.clientId = texts.value(0);
    r.name = texts.value(1);
    r.nameCode = texts.value(2);
    r.formOfAddress = texts.value(3);
    r.organisation = texts.value(4);
    r.organisationCode = texts.value(5);
    r.address = texts.value(6);
    r.phone = texts.value(7);
    r.postalCode = texts.value(8);
    r.fid = texts.value(9);
    return r;
}
