#pragma once

#include <QString>

struct EnvelopeFields;

// One envelope as it is printed, whichever way it came (the form, a batch
// queue entry, a saved envelope): its type, the sender profile chosen with
// it, the recipient with phone, and the two fixed texts as they stand.
struct Envelope
{
    struct Sender
    {
        QString organisation, address, postalCode;
        bool operator==(const Sender&) const = default;
    };
    struct Recipient
    {
        QString name, organisation, address, postalCode, phone;
        bool operator==(const Recipient&) const = default;
    };

    int postId = 0;
    QString typeName; // as the type list and the history name it
    Sender sender;
    Recipient recipient;
    QString qinJi = defaultQinJi();
    QString shou = defaultShou();

    static QString defaultQinJi() { return QStringLiteral("请  寄："); }
    static QString defaultShou() { return QStringLiteral("收"); }

    // The history's row of this envelope, and the envelope a saved row
    // prints again.
    EnvelopeFields fields() const;
    static Envelope fromFields(int postId, const EnvelopeFields& fields);

    bool operator==(const Envelope&) const = default;
};
