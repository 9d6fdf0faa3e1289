/*
 * Turns a picture into a window region, one column at a time.
 */
#include "7-app/WindowShape.h"

QRegion ShapeRegionByColour(const QImage& picture, QRgb key)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb keyColour = key | 0xFF000000u;
    QRegion region;
    for (int x = 1; x < image.width(); ++x) {
        int runStart = -1;
        // Goes one past the last row to close a run at the bottom edge: with height 5 and rows 3
        // and 4 inside, y = 5 adds QRect(x, 3, 1, 2).
        for (int y = 1; y <= image.height(); ++y) {
            const bool inside = y < image.height() && image.pixel(x, y) != keyColour;
            if (inside && runStart < 0) {
                runStart = y;
            } else if (!inside && runStart >= 0) {
                region += QRect(x, runStart, 1, y - runStart);
                runStart = -1;
            }
        }
    }
    return region;
}
