#pragma once

#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QHash>
#include <QList>
#include <QString>

// Turns what the operator read off a printed calibration sheet into the
// layout that prints right next time. A reading is given in the settings
// window's words — 左移/右移/上移/下移 so many millimetres — and is the move
// that brings a crosshair onto the mark it should sit on. One whole-page
// reading moves the offsets (FBillLeft, FBillTop); a crosshair read
// differently moves its item by the difference, and a postal-code row's last
// box read differently from its first changes the box spacing. Numbers follow
// the nudge boxes' rules (sign kept, plain decimals, anything else refused).
class CalibrationReadings
{
public:
    enum Box
    {
        Left,
        Right,
        Up,
        Down
    };
    struct Reading
    {
        QString box[4]; // as typed into 左移, 右移, 上移, 下移
        bool isEmpty() const;
    };
    struct Entered
    {
        Reading wholePage;
        QHash<int, Reading> marks; // by index into the sheet's marks
    };
    static constexpr int kWholePage = -1;

    struct Outcome
    {
        bool valid = false;
        int badMark = kWholePage; // where the refused box is, when not valid
        Box badBox = Left;
        double pageMoveX = 0, pageMoveY = 0; // the whole-page reading, mm
        PrintLayout page;
        QList<LayoutItem> items;
        QList<int> changedRows; // item rows whose position or spacing changed
    };

    static Outcome apply(const PrintLayout& page, const QList<LayoutItem>& items,
                         const QList<CalibrationSheet::Mark>& marks, const Entered& entered);

    // A reading as a move right and down; false (with the box) when a box
    // holds something other than a number. Empty boxes move nothing.
    static bool move(const Reading& reading, double* x, double* y, Box* bad = nullptr);
    // A distance with a move folded in, rounded as the nudge boxes round it.
    static double moved(double value, double by);

    static QString badInput(); // "输入的数据不规范，请重新输入！"
};
