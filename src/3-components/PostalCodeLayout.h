#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a postal-code input draws its prefix and boxes. Each box rectangle
// includes its one-pixel frame; the boxes share the input's height and stand
// evenly spaced, a fifth of a box pitch apart, centred in the width left
// beside the prefix.
struct PostalCodeLayout
{
    QRect prefix; // empty when there is no prefix
    QList<QRect> boxes;
    int digitPixelSize = 0;

    // `prefixWidth` is the width the prefix text needs, 0 for none.
    static PostalCodeLayout compute(QSize size, int boxCount, int prefixWidth);
};
