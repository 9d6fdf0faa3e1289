#pragma once

#include "6-envelope/EnvelopeSaver.h"

#include <QList>
#include <QString>

// Envelopes saved in the history (Qel_ZuziZozoSave), read back to be printed
// again exactly as they were saved.
namespace SavedEnvelopes {

struct Saved
{
    int fid = 0;
    int postId = 0; // the envelope type the envelope was printed with
    EnvelopeFields fields;
};

// The saved envelopes with these FIDs, in the order given; an FID no longer
// saved (deleted meanwhile) is left out. False with *error on a database error.
bool read(const QList<int>& fids, QList<Saved>* envelopes, QString* error);

} // namespace SavedEnvelopes
