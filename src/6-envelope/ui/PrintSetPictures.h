#pragma once

#include <QPixmap>

// The pictures of the print position settings, drawn at run time: the two
// small feed-direction pictures and the three illustrations.
namespace PrintSetPictures {
// An envelope entering the printer: its left edge first (portrait == true,
// "纵向打印") or its top edge first ("横向打印").
QPixmap feedDirection(bool leftEdgeFirst);
// 1: placing the envelope in the printer; 2: whole-page offset; 3: moving one item.
QPixmap illustration(int which);
} // namespace PrintSetPictures
