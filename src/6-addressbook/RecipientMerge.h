#pragma once

#include "6-addressbook/Recipient.h"

#include <QStringList>

// When another desk saved a recipient while this desk edited it: what this
// desk changed, laid onto what is stored now, so that saving again writes
// only this desk's changes and keeps the other desk's.
namespace RecipientMerge {

// `current` with every field that `mine` changed from `base` taken from mine.
Recipient ontoCurrent(const Recipient& base, const Recipient& mine, const Recipient& current);
// The fields mine changed from base, one line each: "地址：新地址".
QStringList changes(const Recipient& base, const Recipient& mine);
// Every field of r, one line each, as the entry dialog labels them.
QStringList lines(const Recipient& r);

} // namespace RecipientMerge
