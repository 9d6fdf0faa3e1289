#pragma once

#include <QImage>
#include <QString>

class LayoutWorkingCopy;

// The database part of loading an envelope type's layout into the envelope
// form's working copy: the page row, the envelope picture, then the items.
struct LayoutLoadResult
{
    enum Status
    {
        Loaded,
        NoPageRow, // the form closes
        NoItems,   // the form closes
        Failed     // the form stays open with what was loaded so far
    };
    Status status = Loaded;
    QString message; // what to show the operator, empty when loaded
    QString caption;

    bool ok() const { return status == Loaded; }
    bool closesForm() const { return status == NoPageRow || status == NoItems; }
};

namespace LayoutLoader {
// Steps stop at the first failure: a missing picture leaves the new page row
// in the working copy and the previous items.
LayoutLoadResult load(int postId, LayoutWorkingCopy& copy, QImage* picture);

// The picture file of a page row, below the program's Picture/ folder.
QString picturePath(const QString& backPic);
} // namespace LayoutLoader
