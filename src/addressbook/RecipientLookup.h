#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The address-book reads of the envelope form: its recipient lists, filling
// the recipient fields from a chosen organisation or address, and searching
// by mnemonic letters, organisation or address. Every typed text is a bound
// value; LIKE searches match it as plain characters anywhere in the column.
namespace RecipientLookup {

struct ListEntry
{
    int fid = 0;
    QString organisation;
    QString address;
};

// Every recipient, ordered by organisation (the form's two lists).
bool allByOrganisation(QList<ListEntry>* entries, QString* error);
bool distinctOrganisations(QStringList* values, QString* error);
bool distinctAddresses(QStringList* values, QString* error);

// The fields of the recipient read last among those matching.
struct Fill
{
    QString organisation;
    QString address;
    QString name;
    QString postalCode;
    QString phone;
    bool found = false;
};
bool fillFromOrganisation(const QString& organisation, Fill* fill, QString* error);
bool fillFromAddress(const QString& address, Fill* fill, QString* error);

// Organisations of the recipients whose name code contains typed, or, when
// none does, the organisations that contain it; one entry per recipient.
bool searchOrganisations(const QString& typed, QStringList* found, QString* error);
// Addresses that contain typed, one entry per recipient.
bool searchAddresses(const QString& typed, QStringList* found, QString* error);

} // namespace RecipientLookup
