#pragma once

#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// The calibration sheet (打印校准页) of one envelope type: what to draw, in
// millimetres from the envelope's top-left corner, with the whole-page offset
// already added, so the sheet lands where the type's envelopes land. Each page
// holds a 5 mm grid labelled in millimetres from the envelope's edges and the
// type, size, feed direction and offsets it was printed with; the first a
// 100 mm bar each way. A crosshair marks every printed item: a text at its
// first line's corner, a postal-code row at the centre of its first and last
// box as printed on the envelope (where the digit's ink is centred). Each
// crosshair stands inside a scale in 0.5 mm steps whose sides carry the
// settings window's words (左移/右移/上移/下移). Nothing prints over anything
// else but the grid: a crosshair too close to another takes shorter arms, and
// where that is not enough it goes on a further page; a grid label under a
// crosshair is left out (the opposite edge carries it too).
class CalibrationSheet
{
public:
    static constexpr double kGridStepMm = 5;
    static constexpr double kScaleMm = 6;
    static constexpr double kShortScaleMm = 4; // the arms of a crosshair close to another
    static constexpr double kScaleStepMm = 0.5;
    static constexpr double kBarMm = 100;
    static constexpr double kClearMm = 0.4; // kept free between things printed
    static constexpr int kGridGrey = 170;   // light enough to read the crosshairs through
    static constexpr double kLabelPoints = 5;
    static constexpr double kScalePoints = 4;

    struct Line
    {
        QPointF from, to;
        double widthMm;
        int grey; // 0 black … 255 white
    };
    struct Text
    {
        QPointF at; // top-left of the line, as the engine prints a line
        QString text;
        double points;
        QRectF area() const; // about where it prints
    };
    struct Page
    {
        QList<Line> lines;
        QList<Text> texts;
    };
    enum class MarkKind
    {
        Item,     // the item's first line (or a postal code printed as one run)
        FirstBox, // the centre of a postal-code row's first box
        LastBox   // of its last box: a difference from the first is the box spacing
    };
    struct Mark
    {
        int itemRow; // row in the layout's item list
        MarkKind kind;
        QString name; // what the sheet prints beside the crosshair
        QPointF at;
        int page = 0; // which page of the sheet carries it
        double armMm = kScaleMm;
    };

    static CalibrationSheet build(const QString& typeName, const PrintLayout& page,
                                  const QList<LayoutItem>& items);

    // The boxes of a postal-code row (its input's digit count, six if unset).
    static int boxCount(const LayoutItem& item);
    static QString fontName(); // "宋体", as the layouts are measured
    // "横向打印" / "纵向打印", the settings window's words for the feed.
    static QString feedText(int fangXiang);
    // How wide a label prints, about: a Chinese character one em, the rest half.
    static double widthMm(const QString& text, double points);

    QList<Page> pages;
    QList<Mark> marks;

private:
    // A crosshair with its scale and labels, drawn on `into`.
    static void drawCrosshair(const Mark& mark, Page* into);
    static void drawGrid(const PrintLayout& page, Page* into, QList<Text>* labels);
    static void drawBars(const PrintLayout& page, Page* into);
    static void drawHeading(const QString& typeName, const PrintLayout& page, int number, int count,
                            Page* into);
};
