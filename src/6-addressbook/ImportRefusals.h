#pragma once

#include "6-addressbook/Recipient.h"

#include <QString>

// Why a row read from a file is not stored: every reason an import refuses a
// row for, beyond those the entry dialog gives (RecipientValidation), in one
// place. A refused row is listed with its line and reason; it never enters
// the address book with a changed or guessed value.
namespace ImportRefusals {

// Empty when the row may be stored. `typed` holds the cells as read.
QString reasonFor(const Recipient& typed);

} // namespace ImportRefusals
