#pragma once

#include "6-envelope/CalibrationReadings.h"

#include <QList>
#include <QString>

class LayoutWorkingCopy;

// One round of calibration readings applied to a type's working layout: the
// readings fold into its page offset, positions and postal-code spacing
// (pending, for the settings window to save as 保存设置 saves), and once saved
// the whole-page move can go to the other types on the same printer.
class CalibrationUpdate
{
public:
    struct OtherType
    {
        int postId;
        QString name;
    };
    // What the readings did to the working copy; nothing when not valid.
    struct Folded
    {
        bool valid = false;
        int badMark = CalibrationReadings::kWholePage; // the refused box, when not valid
        CalibrationReadings::Box badBox = CalibrationReadings::Left;
        double pageMoveX = 0, pageMoveY = 0; // the whole-page reading, mm
        QString message;                     // for the operator when not valid
    };
    static Folded fold(LayoutWorkingCopy& layout, const CalibrationReadings::Entered& entered);

    // The whole-page move folded into the other types of the printer (after
    // this type is saved). Nothing to tell when there is no move or no other
    // type; otherwise shared, or failed with the database's words.
    struct Shared
    {
        bool failed = false;
        QString message; // empty: nothing to tell
    };
    static Shared shareWithPrinter(const Folded& folded, const QString& printer,
                                   const QList<OtherType>& others);
};
