#pragma once

#include "6-addressbook/Recipient.h"

// The checks a recipient passes before it is stored, in the order the
// operator is told about them.
namespace RecipientValidation {

enum class Field
{
    None,
    PostalCode,
    Name,
    Address
};

struct Result
{
    Field field = Field::None; // the box to put the focus into
    QString message;           // empty when the recipient passes
    bool ok() const { return field == Field::None; }
};

// `typed` holds the boxes' texts as typed (untrimmed).
Result check(const Recipient& typed);

} // namespace RecipientValidation
