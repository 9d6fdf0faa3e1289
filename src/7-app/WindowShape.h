#pragma once

#include <QImage>
#include <QRegion>

// The shape of a window drawn on a picture whose background is one key colour:
// every column from 1 on contributes the runs of rows (from 1 on) whose pixels
// are not the key colour. Row 0, column 0 and key-coloured pixels fall outside.
QRegion ShapeRegionByColour(const QImage& picture, QRgb key);
