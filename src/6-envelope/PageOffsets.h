#pragma once

#include <QList>
#include <QString>

// The whole-page offset (FBillLeft, FBillTop) belongs to the printer's paper
// feed, not to one envelope: a calibration read on one type can be folded
// into every type printed on the same printer at once.
namespace PageOffsets {
// Adds the move (mm, right and down) to the stored offsets of the types, all
// in one transaction; false with *error when nothing was written.
bool shift(const QList<int>& postIds, double right, double down, QString* error = nullptr);
} // namespace PageOffsets
