#pragma once

// The program's units of length in one place: paper measures are millimetres,
// printing works in twips (1/1440 inch) at 56.7 twips per millimetre, and
// window and picture sizes are pixels of 15 twips, font sizes are points
// (1/72 inch). Convert through these, never through a factor written again
// elsewhere.
namespace Distance {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerMm = 56.7; // as the printed layouts were measured
inline constexpr double kTwipsPerPixel = 15.0;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kMmPerInch = 25.4;

constexpr double mmToTwips(double mm)
{
    return mm * kTwipsPerMm;
}
constexpr double twipsToMm(double twips)
{
    return twips / kTwipsPerMm;
}
constexpr double pixelsToTwips(double pixels)
{
    return pixels * kTwipsPerPixel;
}
constexpr double twipsToPixels(double twips)
{
    return twips / kTwipsPerPixel;
}
// Device pixels at the given dots per inch.
constexpr double twipsToDots(double twips, double dpi)
{
    return twips * dpi / kTwipsPerInch;
}
constexpr double dotsToTwips(double dots, double dpi)
{
    return dots * kTwipsPerInch / dpi;
}
constexpr double pointsToTwips(double points)
{
    return points * (kTwipsPerInch / kPointsPerInch);
}
constexpr double pointsToDots(double points, double dpi)
{
    return points * dpi / kPointsPerInch;
}
// The true millimetre of a point (25.4 / 72), for sizes measured on paper.
constexpr double pointsToMm(double points)
{
    return points * (kMmPerInch / kPointsPerInch);
}

} // namespace Distance
