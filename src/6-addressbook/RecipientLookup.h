#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The address-book reads of the envelope form: its recipient lists, filling
// the recipient fields from a chosen organisation or address, and searching
// by mnemonic letters, organisation or address. Every typed text is a bound
// value; LIKE searches match it as plain characters anywhere in the column.
namespace RecipientLookup {

// How many entries a drop-down list or a list of matches shows at most: the
// address book only grows, the form's reads must not.
constexpr int kListLimit = 500;
constexpr int kSuggestionLimit = 50;

// The first distinct organisations, or addresses, in order (at most limit);
// a recipient without one gives an empty text.
bool distinctOrganisations(QStringList* values, QString* error, int limit = kListLimit);
bool distinctAddresses(QStringList* values, QString* error, int limit = kListLimit);
// The distinct organisations, or addresses, that begin with typed, in order
// (at most limit); read through the column's index.
bool organisationsStartingWith(const QString& typed, QStringList* values, QString* error,
                               int limit = kSuggestionLimit);
bool addressesStartingWith(const QString& typed, QStringList* values, QString* error,
                           int limit = kSuggestionLimit);

// One recipient found by a search, with everything the envelope form fills.
struct Match
{
    int fid = 0;
    QString name;
    QString organisation;
    QString address;
    QString postalCode;
    QString phone;
};
// Recipients whose organisation, or address, is exactly value (an empty value
// also finds those without one), in the order they were stored.
bool withOrganisation(const QString& value, QList<Match>* found, QString* error);
bool withAddress(const QString& value, QList<Match>* found, QString* error);

// Starts reading the searched columns in the background (the envelope form
// calls it when it opens), so that its first Enter need not wait for them.
void prepareSearches();

// The FIDs, ascending, of the recipients whose name code, organisation code,
// name or organisation contains typed (the first kListLimit): found in the
// columns held in memory (while they are read, by the database's scan up to
// that limit), nothing read from the rows yet.
bool findRecipients(const QString& typed, QList<int>* fids, QString* error);
// The same for the recipients whose address contains typed.
bool findByAddress(const QString& typed, QList<int>* fids, QString* error);
// The same within the first-touch wait (RecipientTextIndex::findFirst): with
// *complete false, fids are the first matches and the rest come once the
// columns are read (whenSearchesRead).
bool findRecipients(const QString& typed, QList<int>* fids, bool* complete, QString* error);
bool findByAddress(const QString& typed, QList<int>* fids, bool* complete, QString* error);
// Calls fn once (while context lives) when the searched columns are in
// memory; nothing when they are not being read.
void whenSearchesRead(QObject* context, std::function<void()> fn);
// The recipients of fids, in that order, read by key (a recipient no longer
// stored is left out): a chooser reads the rows it shows, not every match.
bool readMatches(const QList<int>& fids, QList<Match>* found, QString* error);

// findRecipients, or findByAddress, with every match read.
bool searchRecipients(const QString& typed, QList<Match>* found, QString* error);
bool searchByAddress(const QString& typed, QList<Match>* found, QString* error);

} // namespace RecipientLookup
