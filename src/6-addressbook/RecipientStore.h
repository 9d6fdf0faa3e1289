#pragma once

#include "6-addressbook/Recipient.h"

// Stores recipients in Qel_ZuziZozoClientList; every value is bound.
namespace RecipientStore {

// The stored spelling of the first recipient whose name equals `name`
// (letter case ignored) into *storedName, empty when there is none. False
// only on a database error (*error set).
bool findName(const QString& name, QString* storedName, QString* error);

// Inserts the nine fields of `r` (FID ignored) and reads the new row back,
// FID included, into *stored.
bool insert(const Recipient& r, Recipient* stored, QString* error);

// Updates the nine fields of the recipient whose FID is r.fid.
bool update(const Recipient& r, QString* error);

enum class UpdateOutcome
{
    Saved,
    ChangedElsewhere,
    Deleted
};

// The same, but only while the row still holds the values it had when it was
// read (`loaded`): another desk on a shared database may have saved it since.
// Then nothing is written, *outcome says why, and *current holds the row as
// it is stored now. Empty and Null compare alike; letters compare without
// case, as the columns do. False only on a database error.
bool updateUnchanged(const Recipient& r, const Recipient& loaded, UpdateOutcome* outcome,
                     Recipient* current, QString* error);

// The stored row of FID fid; false with *found false when there is none.
bool read(const QString& fid, Recipient* stored, bool* found, QString* error);

} // namespace RecipientStore
