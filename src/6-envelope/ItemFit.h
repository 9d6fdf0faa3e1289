#pragma once

#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Keeps the printed items of one envelope from printing over each other.
// Each text has a box: from where it starts, as wide as its lines, down to
// the next printed item below it or the envelope's bottom edge. A text
// whose lines would run past its box is set smaller (its lines keep their
// width, so each holds more characters), down to kFloorPoints; past that it
// does not fit. An item starting outside the envelope does not fit either.
// Millimetres from the envelope's corner.
namespace ItemFit {
constexpr double kFloorPoints = 8;

struct Fitted
{
    int row = -1; // in the layout's item list
    QString fieldName;
    QString caption;
    double fontSize = 0; // points, as printed
    double wrap = 0;     // characters per line, as printed
    QRectF box;          // where the item may print
    QRectF ink;          // where its lines are, as printed
    bool shrunk = false;
    bool overflows = false; // still runs past its box at the floor size
    bool outside = false;   // starts outside the envelope
    bool fits() const { return !overflows && !outside; }
};

struct Plan
{
    QList<Fitted> items; // the printed, visible items, in layout order
    const Fitted* forRow(int row) const;
    const Fitted* find(const QString& fieldName) const; // the first of that name
    // The items that do not fit, one line each for the operator:
    // "收信人地址：超出了它的位置" / "…：在信封以外".
    QStringList problems() const;
    bool allFit() const { return problems().isEmpty(); }
};

Plan plan(const PrintLayout& page, const QList<LayoutItem>& items,
          const EnvelopeContents& contents);

// Where the preview marks an item that does not fit, in millimetres from the
// envelope's corner: the lines it prints, and for an item off the envelope a
// strip along the edge it went past, so every mark is on the page.
struct Mark
{
    QRectF area;
    QString caption; // the item's
};
QList<Mark> marks(const PrintLayout& page, const Plan& plan);
constexpr double kMarkStripMm = 3;

// What the operator is asked before printing when something does not fit.
QString question(const QStringList& problems);
} // namespace ItemFit
