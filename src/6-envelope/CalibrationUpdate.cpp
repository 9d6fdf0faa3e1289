/*
 * Turns a round of calibration readings into edits of a working layout and carries the whole-page
 * part to other envelope types. fold builds the sheet's marks from the layout as it stands, has
 * the readings worked out against them, and writes back the values that differ. The Folded it
 * returns is the input of shareWithPrinter, so fold has to come first.
 */
#include "6-envelope/CalibrationUpdate.h"

#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PageOffsets.h"
#include "6-envelope/PrintSetTexts.h"

using Copy = LayoutWorkingCopy;

CalibrationUpdate::Folded CalibrationUpdate::fold(LayoutWorkingCopy& layout,
                                                  const CalibrationReadings::Entered& entered)
{
    // Held by value: the setters below change the layout, and the comparisons need the page as it
    // was.
    const PrintLayout before = layout.page();
    // The marks, as the sheet that was read numbers them.
    const QList<CalibrationSheet::Mark> marks =
        CalibrationSheet::build(QString(), before, layout.items()).marks;
    const CalibrationReadings::Outcome out =
        CalibrationReadings::apply(before, layout.items(), marks, entered);
    Folded folded;
    // Refused readings leave here before the first setter, so the layout is untouched and the
    // caller learns which box to point at.
    if (!out.valid) {
        folded.badMark = out.badMark;
        folded.badBox = out.badBox;
        folded.message = CalibrationReadings::badInput();
        return folded;
    }
    folded.valid = true;
    folded.pageMoveX = out.pageMoveX;
    folded.pageMoveY = out.pageMoveY;
    if (out.page.billLeft != before.billLeft)
        layout.setPageValue(Copy::FBillLeft, out.page.billLeft);
    if (out.page.billTop != before.billTop)
        layout.setPageValue(Copy::FBillTop, out.page.billTop);
    // A row number indexes both the working copy and out.items, so the two must keep the same
    // order.
    for (const int row : out.changedRows) {
        const LayoutItem was = layout.item(row);
        const LayoutItem& now = out.items.at(row);
        if (now.printX != was.printX)
            layout.setItemValue(row, Copy::FPrintOfX, now.printX);
        if (now.printY != was.printY)
            layout.setItemValue(row, Copy::FPrintOfY, now.printY);
        if (now.printPitch != was.printPitch)
            layout.setItemValue(row, Copy::FPrintOfJJ, now.printPitch);
    }
    return folded;
}

CalibrationUpdate::Shared CalibrationUpdate::shareWithPrinter(const Folded& folded,
                                                              const QString& printer,
                                                              const QList<OtherType>& others)
{
    Shared shared;
    // A move on one axis is enough to go on: 0 and 1.5 mm is shared, 0 and 0 is not.
    if (!folded.valid || (folded.pageMoveX == 0 && folded.pageMoveY == 0) || others.isEmpty())
        return shared;
    QList<int> ids;
    QStringList names;
    for (const OtherType& type : others) {
        ids << type.postId;
        names << type.name;
    }
    QString error;
    if (!PageOffsets::shift(ids, folded.pageMoveX, folded.pageMoveY, &error)) {
        shared.failed = true;
        shared.message = error;
        return shared;
    }
    shared.message = PrintSetTexts::offsetSharedWith(printer, names);
    return shared;
}
