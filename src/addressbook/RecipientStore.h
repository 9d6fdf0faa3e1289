#pragma once

#include "addressbook/Recipient.h"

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

} // namespace RecipientStore
