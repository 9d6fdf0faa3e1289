#pragma once

#include <QString>

// The page row of an envelope type's layout (Qel_ZuziZozoTypeList): paper
// size, whole-page offset and feed orientation. Measures in millimetres.
struct PrintLayout
{
    int postId = 0;
    int postItemId = 0;
    QString backPic;      // file name below Picture/
    double billWidth = 0; // paper width
    double billHeight = 0;
    double billLeft = 0; // added to every item's paper x
    double billTop = 0;  // added to every item's paper y
    int fangXiang = 1;   // orientation code: 1 portrait, 2 landscape
    QString setting1;    // first-use tips choice, "1 " or "0 "
};
