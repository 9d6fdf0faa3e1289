#pragma once

#include <QString>
#include <QStringList>

// One row of Qel_ZuziZozoClientList, as the entry dialog and the list window
// hold it.
struct Recipient
{
    QString clientId;         // FClientID, the operator's own number
    QString name;             // FClientName
    QString nameCode;         // FClientNameZJF
    QString formOfAddress;    // FClientChengHu
    QString organisation;     // FClientCorpName
    QString organisationCode; // FClientCorpZJF
    QString address;          // FClientAdd
    QString phone;            // FClientPhone
    QString postalCode;       // FClientYouBian
    QString fid;              // FID, empty for a recipient not stored yet

    // Every field with leading and trailing blanks removed.
    Recipient trimmed() const;
    // The values in the list grid's column order (ten, FID last).
    QStringList gridTexts() const;
    static Recipient fromGridTexts(const QStringList& texts);
};
