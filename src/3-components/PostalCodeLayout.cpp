/*
 * Splits the input's width into a prefix area and a row of equal boxes in whole pixels, then
 * derives the digit size from the box that results.
 */
#include "3-components/PostalCodeLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPrefixGap = 3;
}

PostalCodeLayout PostalCodeLayout::compute(QSize size, int boxCount, int prefixWidth)
{
    PostalCodeLayout layout;
    const int width = std::max(0, size.width());
    const int height = std::max(0, size.height());
    int left = 0;
    if (prefixWidth > 0) {
        layout.prefix = QRect(0, 0, std::min(prefixWidth, width), height);
        left = std::min(width, prefixWidth + kPrefixGap);
    }
    if (boxCount <= 0 || height <= 0)
        return layout;

    const int room = width - left;
    const double pitch = double(room) / boxCount;
    // For 200 pixels, 6 boxes and no prefix, the pitch is 33.3 and the gap 7; boxes are (200 - 35)
    // / 6 = 27 wide, use 197 and start at 1. Below a pitch of 5 the gap is dropped to leave the
    // width to the boxes.
    const int gap = boxCount > 1 && pitch >= 5 ? std::max(1, int(std::lround(pitch * 0.2))) : 0;
    const int boxWidth = std::max(1, (room - (boxCount - 1) * gap) / boxCount);
    const int used = boxCount * boxWidth + (boxCount - 1) * gap;
    const int start = left + std::max(0, (room - used) / 2);
    for (int i = 0; i < boxCount; ++i)
        layout.boxes << QRect(start + i * (boxWidth + gap), 0, boxWidth, height);

    // Digits fill about three quarters of the box height, and stay narrow
    // enough (a digit is ~0.55 em) for thin boxes.
    const int byHeight = int(height * 0.72);
    const int byWidth = int(boxWidth * 1.25);
    layout.digitPixelSize = std::max(6, std::min(byHeight, byWidth));
    return layout;
}
