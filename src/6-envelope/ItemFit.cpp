/*
 * Works out, without printing, how the items of one envelope fit on it. plan() first measures
 * every printed, visible item and drops those with no ink, then finds how far down each may run
 * and shrinks text that runs further. Both passes are needed because an item's limit depends on
 * the positions of the others. problems() and marks() only read the flags and rectangles plan()
 * left. Plan rectangles are in layout coordinates, before the page offset; marks() adds the
 * offset.
 */
#include "6-envelope/ItemFit.h"

#include "6-envelope/EnvelopePrintEngine.h"

#include <algorithm>
#include <cmath>

namespace ItemFit {

namespace {
// There are 72 points to an inch of 25.4 mm, so a 12 point em is about 4.23 mm.
constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kStepPoints = 0.5;

bool isText(ControlKind kind)
{
    return kind == ControlKind::TextBox || kind == ControlKind::DropDown ||
           kind == ControlKind::Label || kind == ControlKind::SelfSizingLabel;
}

// Latin letters and digits take about half an em, everything else one.
double lineWidthEm(const QString& line)
{
    double em = 0;
    // Characters from U+2E80 up count as full width: "北京A1" is 1 + 1 + 0.5 + 0.5 = 3 em.
    for (const QChar c : line)
        em += c.unicode() < 0x2E80 ? 0.5 : 1.0;
    return em;
}

struct Shape
{
    double wrap;
    QRectF ink;
};

Shape shapeOf(const QString& text, double x, double y, double points, double wrap)
{
    const double em = points * kMmPerPoint;
    const QStringList lines = EnvelopePrintEngine::wrapLines(text, wrap);
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, lineWidthEm(line));
    return {wrap, QRectF(x, y, widest * em, double(lines.size()) * em)};
}

// Where an item prints and what it covers at its own size.
Fitted measure(const LayoutItem& item, const ControlContent& content)
{
    Fitted f;
    f.fieldName = item.fieldName;
    f.caption = item.caption.isEmpty() ? item.fieldName : item.caption;
    f.fontSize = item.fontSize;
    f.wrap = item.printWrap;
    const double em = item.fontSize * kMmPerPoint;
    if (content.kind == ControlKind::PostalCode) {
        const int n = content.code.boxCount();
        // With a pitch, the last box adds only its own em: 6 boxes at 10 mm and 12 points span 5 ×
        // 10 + 4.23 = 54.23 mm. Without one the digits stand side by side.
        const double width = item.printPitch > 0 ? (n - 1) * item.printPitch + em : n * em;
        f.ink = QRectF(item.printX, item.printY, width, em);
    } else if (content.kind == ControlKind::CheckBox) {
        // An unchecked box gets an empty rectangle, so plan() leaves it out and it limits no other
        // item.
        f.ink = content.checked ? QRectF(item.printX, item.printY, em, em) : QRectF();
    } else if (isText(content.kind) && !content.text.isEmpty()) {
        f.ink = shapeOf(content.text, item.printX, item.printY, item.fontSize, item.printWrap).ink;
    }
    return f;
}

// Strict comparisons: items that only touch at an edge do not overlap.
bool overlapsAcross(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right();
}
} // namespace

// Takes the index in the layout's item list, not in the plan. Returns null for rows plan() left
// out, such as hidden or empty items.
const Fitted* Plan::forRow(int row) const
{
    for (const Fitted& f : items)
        if (f.row == row)
            return &f;
    return nullptr;
}

const Fitted* Plan::find(const QString& fieldName) const
{
    for (const Fitted& f : items)
        if (f.fieldName == fieldName)
            return &f;
    return nullptr;
}

QStringList Plan::problems() const
{
    QStringList list;
    for (const Fitted& f : items) {
        if (f.outside)
            list << f.caption + QStringLiteral("：在信封以外，打印不出来");
        else if (f.overflows)
            list << f.caption +
                        QStringLiteral("：内容太长，缩小到 %1 号字仍放不下，会与下面的内容重叠")
                            .arg(kFloorPoints);
    }
    return list;
}

Plan plan(const PrintLayout& page, const QList<LayoutItem>& items, const EnvelopeContents& contents)
{
    Plan result;
    // Runs parallel to result.items: both grow together, so index i means the same item in each.
    // The pointers refer into contents, which must stay unchanged until the second pass ends.
    QList<const ControlContent*> printed;
    for (const LayoutItem& item : items) {
        if (!item.isPrinted())
            continue;
        const auto content = contents.constFind(item.fieldName);
        if (content == contents.cend() || !content->visible)
            continue;
        Fitted f = measure(item, *content);
        f.row = int(&item - items.constData());
        if (f.ink.isEmpty())
            continue; // prints nothing
        result.items << f;
        printed << &*content;
    }
    const QRectF envelope(0, 0, page.billWidth, page.billHeight);
    for (qsizetype i = 0; i < result.items.size(); ++i) {
        Fitted& f = result.items[i];
        // Where it lands on the sheet: the page offset moves every item.
        const QPointF onSheet = f.ink.topLeft() + QPointF(page.billLeft, page.billTop);
        // Only the starting corner is tested, and a point exactly on the envelope's edge counts as
        // inside.
        if (!envelope.contains(onSheet)) {
            f.outside = true;
            continue;
        }
        // Its box ends where the next item below it (across the same width)
        // starts, or at the envelope's edge.
        double bottom = page.billHeight - page.billTop;
        // Only the tops of other items set the limit, and shrinking never moves a top. Items
        // starting at the same height do not limit each other; one that starts outside the
        // envelope still counts.
        for (qsizetype j = 0; j < result.items.size(); ++j) {
            const QRectF other = result.items[j].ink;
            if (j != i && other.top() > f.ink.top() && overlapsAcross(f.ink, other))
                bottom = std::min(bottom, other.top());
        }
        const double right = page.billWidth - page.billLeft;
        f.box = QRectF(f.ink.left(), f.ink.top(), std::max(f.ink.width(), right - f.ink.left()),
                       bottom - f.ink.top());
        f.box.setRight(std::min(f.box.right(), right));
        const ControlContent& content = *printed[i];
        if (!isText(content.kind) || f.ink.bottom() <= bottom + 1e-6)
            continue;
        if (!(f.wrap >= 1)) {
            f.overflows = true; // one character a line: nothing smaller helps
            continue;
        }
        // Smaller, the same line width holds more characters. What does not
        // fit even at the floor prints at its own size: smaller gains nothing.
        const double lineWidthMm = f.wrap * f.fontSize * kMmPerPoint;
        // Assumed until a size fits. A font below 8.5 points never enters the loop, because the
        // first step would already go under the floor, and so keeps its size.
        f.overflows = true;
        for (double points = f.fontSize - kStepPoints; points >= kFloorPoints - 1e-9;
             points -= kStepPoints) {
            // At 12 points and 10 characters a line, 10 points give 12 characters and 10.5 points
            // give 11 (11.43 rounded down). The small addend stops an exact ratio from rounding
            // down by one.
            const double wrap = std::floor(lineWidthMm / (points * kMmPerPoint) + 1e-9);
            const Shape s = shapeOf(content.text, f.ink.left(), f.ink.top(), points, wrap);
            if (s.ink.bottom() <= bottom + 1e-6) {
                // Size, wrap and ink change together, so the result describes one consistent
                // setting, the largest step that fits.
                f.fontSize = points;
                f.wrap = wrap;
                f.ink = s.ink;
                f.shrunk = true;
                f.overflows = false;
                break;
            }
        }
    }
    return result;
}

QList<Mark> marks(const PrintLayout& page, const Plan& plan)
{
    QList<Mark> list;
    const double w = page.billWidth, h = page.billHeight;
    const QRectF envelope(0, 0, w, h);
    for (const Fitted& f : plan.items) {
        if (f.fits())
            continue;
        const QRectF ink = f.ink.translated(page.billLeft, page.billTop);
        QRectF area = ink.intersected(envelope);
        if (area.isEmpty()) {
            // Off the page: a strip inside the edge it went past, across from it.
            const double across = std::min(ink.width(), w), down = std::min(ink.height(), h);
            // across is at most w and down at most h, so the upper bounds never fall below 0, as
            // std::clamp requires.
            const double left = std::clamp(ink.left(), 0.0, w - across);
            const double top = std::clamp(ink.top(), 0.0, h - down);
            // Past the top or bottom wins over past a side, so an item beyond a corner gets a
            // horizontal strip. On a 110 mm high envelope, ink starting at 115 mm is marked from
            // 107 to 110.
            if (ink.top() >= h || ink.bottom() <= 0)
                area = QRectF(left, ink.top() >= h ? h - kMarkStripMm : 0, across, kMarkStripMm);
            else
                area = QRectF(ink.left() >= w ? w - kMarkStripMm : 0, top, kMarkStripMm, down);
        }
        list.append({area, f.caption});
    }
    return list;
}

QString question(const QStringList& problems)
{
    return QStringLiteral("下列项目放不下：\n") + problems.join(QLatin1Char('\n')) +
           QStringLiteral("\n\n请在打印定位中调整这些项目，或缩短内容。仍要打印吗？");
}

} // namespace ItemFit
