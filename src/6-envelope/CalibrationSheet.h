#pragma once

#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// The calibration sheet (打印校准页) of one envelope type: what to draw, in
// millimetres from the envelope's top-left corner, with the whole-page offset
// already added, so the sheet lands where the type's envelopes land. It holds
// a 5 mm grid labelled in millimetres from the envelope's edges, a crosshair at
// every printed item (and at the first and last box of each postal-code row)
// inside a ±6 mm scale in 0.5 mm steps whose sides carry the settings window's
// words (左移/右移/上移/下移), a 100 mm bar each way, and the type, size, feed
// direction and offsets it was printed with.
class CalibrationSheet
{
public:
    static constexpr double kGridStepMm = 5;
    static constexpr double kScaleMm = 6;
    static constexpr double kScaleStepMm = 0.5;
    static constexpr double kBarMm = 100;
    static constexpr int kGridGrey = 170; // light enough to read the crosshairs through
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
    };
    enum class MarkKind
    {
        Item,     // the item's first line (or a postal code printed as one run)
        FirstBox, // the first box of a postal-code row
        LastBox   // its last box: a difference from the first is the box spacing
    };
    struct Mark
    {
        int itemRow; // row in the layout's item list
        MarkKind kind;
        QString name; // what the sheet prints beside the crosshair
        QPointF at;
    };

    static CalibrationSheet build(const QString& typeName, const PrintLayout& page,
                                  const QList<LayoutItem>& items);

    // The boxes of a postal-code row (its input's digit count, six if unset).
    static int boxCount(const LayoutItem& item);
    static QString fontName(); // "宋体", as the layouts are measured
    // "横向打印" / "纵向打印", the settings window's words for the feed.
    static QString feedText(int fangXiang);

    QList<Line> lines;
    QList<Text> texts;
    QList<Mark> marks;

private:
    void addGrid(const PrintLayout& page);
    void addBars(const PrintLayout& page);
    void addHeading(const QString& typeName, const PrintLayout& page);
    void addCrosshair(const Mark& mark);
    void line(double x1, double y1, double x2, double y2, double widthMm = 0.1, int grey = 0);
    void text(double x, double y, const QString& s, double points = kLabelPoints);
};
