#include "6-envelope/CalibrationSheet.h"

#include "2-db/StandardEnvelopes.h"
#include "3-components/Distance.h"
#include "6-envelope/NudgeFolding.h"

#include <cmath>

namespace {
double emMm(double points)
{
    return Distance::pointsToMm(points);
}

QString mm(double value)
{
    return NudgeFolding::plainText(value);
}

void line(CalibrationSheet::Page* page, double x1, double y1, double x2, double y2,
          double widthMm = 0.1, int grey = 0)
{
    page->lines.append({QPointF(x1, y1), QPointF(x2, y2), widthMm, grey});
}

void sheetText(CalibrationSheet::Page* page, double x, double y, const QString& s,
               double points = CalibrationSheet::kLabelPoints)
{
    page->texts.append({QPointF(x, y), s, points});
}

QRectF areaOf(const CalibrationSheet::Line& l)
{
    const double half = l.widthMm / 2;
    return QRectF(l.from, l.to).normalized().adjusted(-half, -half, half, half);
}

// What a page holds that a crosshair may not come near: everything but the
// grid, each line and text on its own.
QList<QRectF> occupied(const CalibrationSheet::Page& page)
{
    QList<QRectF> areas;
    for (const CalibrationSheet::Line& l : page.lines)
        if (l.grey != CalibrationSheet::kGridGrey)
            areas << areaOf(l);
    for (const CalibrationSheet::Text& t : page.texts)
        areas << t.area();
    return areas;
}

bool clashes(const QList<QRectF>& some, const QList<QRectF>& others)
{
    for (const QRectF& a : some) {
        const QRectF kept = a.adjusted(-CalibrationSheet::kClearMm, -CalibrationSheet::kClearMm,
                                       CalibrationSheet::kClearMm, CalibrationSheet::kClearMm);
        for (const QRectF& b : others)
            if (kept.intersects(b))
                return true;
    }
    return false;
}

QString pageText(int number, int count)
{
    return QStringLiteral("　第 %1 页，共 %2 页").arg(number).arg(count);
}
} // namespace

QRectF CalibrationSheet::Text::area() const
{
    return {at, QSizeF(widthMm(text, points), emMm(points))};
}

double CalibrationSheet::widthMm(const QString& s, double points)
{
    double ems = 0;
    for (const QChar c : s)
        ems += c.unicode() < 0x2E80 ? 0.5 : 1.0;
    return ems * emMm(points);
}

QString CalibrationSheet::fontName()
{
    return QStringLiteral("宋体");
}

QString CalibrationSheet::feedText(int fangXiang)
{
    return fangXiang == 2 ? QStringLiteral("纵向打印") : QStringLiteral("横向打印");
}

int CalibrationSheet::boxCount(const LayoutItem& item)
{
    return item.lenSize > 0 ? item.lenSize : 6;
}

CalibrationSheet CalibrationSheet::build(const QString& typeName, const PrintLayout& page,
                                         const QList<LayoutItem>& items)
{
    CalibrationSheet sheet;
    for (int row = 0; row < items.size(); ++row) {
        const LayoutItem& item = items.at(row);
        if (!item.isPrinted() || item.notVisible)
            continue;
        const QPointF at(page.billLeft + item.printX, page.billTop + item.printY);
        if (item.isPostalCode() && item.printPitch > 0) {
            // The envelope shows boxes, not the digits' corners: the marks
            // stand where each box's centre is when the digits sit right.
            const QPointF centre = at + StandardEnvelopes::digitInkCentreMm(item.fontSize);
            const double last = (boxCount(item) - 1) * item.printPitch;
            sheet.marks.append(
                {row, MarkKind::FirstBox, item.caption + QStringLiteral(" 首格"), centre});
            sheet.marks.append({row, MarkKind::LastBox, item.caption + QStringLiteral(" 末格"),
                                centre + QPointF(last, 0)});
        } else {
            sheet.marks.append({row, MarkKind::Item, item.caption, at});
        }
    }

    // Each crosshair goes on the first page where it, at full or short arms,
    // comes near nothing printed there; the heading's room is kept on every
    // page (with its page number), the bars' on the first.
    Page furniture, heading;
    drawBars(page, &furniture);
    drawHeading(typeName, page, 9, 9, &heading);
    QList<QList<QRectF>> taken;
    QList<int> marksOn;
    for (Mark& mark : sheet.marks) {
        for (int p = 0;; ++p) {
            if (p == taken.size()) {
                taken.append(occupied(heading));
                if (p == 0)
                    taken.last() << occupied(furniture);
                marksOn.append(0);
            }
            bool fits = false;
            QList<QRectF> areas;
            for (const double arm : {kScaleMm, kShortScaleMm}) {
                mark.armMm = arm;
                Page drawn;
                drawCrosshair(mark, &drawn);
                areas = occupied(drawn);
                if ((fits = !clashes(areas, taken[p])))
                    break;
            }
            // A page of its own takes it, whatever the heading is near.
            if (!fits && p > 0 && marksOn[p] == 0) {
                mark.armMm = kScaleMm;
                Page drawn;
                drawCrosshair(mark, &drawn);
                areas = occupied(drawn);
                fits = true;
            }
            if (fits) {
                mark.page = p;
                taken[p] << areas;
                ++marksOn[p];
                break;
            }
        }
    }

    for (int p = 0; p < taken.size(); ++p) {
        Page drawn;
        QList<Text> labels;
        drawGrid(page, &drawn, &labels);
        if (p == 0)
            drawBars(page, &drawn);
        drawHeading(typeName, page, p + 1, int(taken.size()), &drawn);
        for (const Mark& mark : std::as_const(sheet.marks))
            if (mark.page == p)
                drawCrosshair(mark, &drawn);
        const QList<QRectF> busy = occupied(drawn);
        // A grid label, printed on both edges, keeps well clear.
        for (const Text& label : std::as_const(labels))
            if (!clashes({label.area().adjusted(-0.3, -0.3, 0.3, 0.3)}, busy))
                drawn.texts.append(label);
        sheet.pages.append(drawn);
    }
    return sheet;
}

void CalibrationSheet::drawGrid(const PrintLayout& page, Page* into, QList<Text>* labels)
{
    const double x0 = page.billLeft, y0 = page.billTop;
    const double w = page.billWidth, h = page.billHeight;
    if (!(w > 0) || !(h > 0))
        return;
    for (double x = 0; x <= w + 1e-9; x += kGridStepMm)
        line(into, x0 + x, y0, x0 + x, y0 + h, std::fmod(x, 10) == 0 ? 0.15 : 0.08, kGridGrey);
    for (double y = 0; y <= h + 1e-9; y += kGridStepMm)
        line(into, x0, y0 + y, x0 + w, y0 + y, std::fmod(y, 10) == 0 ? 0.15 : 0.08, kGridGrey);
    // Millimetres from the left edge along the top and bottom rows, from the
    // top edge down both side columns, every 10 mm: where a printer cannot
    // reach one edge, the opposite one still reads.
    const double em = emMm(kLabelPoints);
    const auto label = [labels](double x, double y, const QString& s) {
        labels->append({QPointF(x, y), s, kLabelPoints});
    };
    for (double x = 10; x < w - 2; x += 10) {
        const QString s = mm(x);
        const double at = x0 + x - widthMm(s, kLabelPoints) / 2;
        label(at, y0 + 0.8, s);
        label(at, y0 + h - 0.8 - em, s);
    }
    for (double y = 10; y < h - 2; y += 10) {
        const QString s = mm(y);
        label(x0 + 0.8, y0 + y - em / 2, s);
        label(x0 + w - 0.8 - widthMm(s, kLabelPoints), y0 + y - em / 2, s);
    }
}

void CalibrationSheet::drawBars(const PrintLayout& page, Page* into)
{
    const double x0 = page.billLeft, y0 = page.billTop;
    const double w = page.billWidth, h = page.billHeight;
    const double em = emMm(kLabelPoints);
    // Across: in the bar-code zone at the bottom, where no item prints.
    const double barY = y0 + h - 10, left = x0 + 10;
    line(into, left, barY, left + kBarMm, barY, 0.2);
    for (int k = 0; k <= 10; ++k) {
        const double tick = (k == 0 || k == 10) ? 1.5 : (k == 5 ? 1.0 : 0.6);
        line(into, left + 10 * k, barY - tick, left + 10 * k, barY + tick, 0.12);
    }
    sheetText(into, left + kBarMm + 1.5, barY - em / 2, QStringLiteral("100 毫米（查横向缩放）"));
    // Down: along the right edge, centred.
    const double barX = x0 + w - 8, top = y0 + (h - kBarMm) / 2;
    line(into, barX, top, barX, top + kBarMm, 0.2);
    for (int k = 0; k <= 10; ++k) {
        const double tick = (k == 0 || k == 10) ? 1.5 : (k == 5 ? 1.0 : 0.6);
        line(into, barX - tick, top + 10 * k, barX + tick, top + 10 * k, 0.12);
    }
    const QString down = QStringLiteral("100 毫米"), what = QStringLiteral("（查纵向）");
    sheetText(into, barX - 2 - widthMm(down, kLabelPoints), top + kBarMm / 2 - em - 0.3, down);
    sheetText(into, barX - 2 - widthMm(what, kLabelPoints), top + kBarMm / 2 + 0.3, what);
}

void CalibrationSheet::drawHeading(const QString& typeName, const PrintLayout& page, int number,
                                   int count, Page* into)
{
    const double points = kLabelPoints + 0.5;
    const double x = page.billLeft + 10, em = emMm(points);
    double y = page.billTop + page.billHeight - 21.5; // clear of the bar below
    const QStringList heading{
        QStringLiteral("打印校准页　%1").arg(typeName) +
            (count > 1 ? pageText(number, count) : QString()),
        QStringLiteral("信封 %1 × %2 毫米　%3")
            .arg(mm(page.billWidth), mm(page.billHeight), feedText(page.fangXiang)),
        QStringLiteral("整体偏移：水平 %1 毫米　垂直 %2 毫米")
            .arg(mm(page.billLeft), mm(page.billTop))};
    for (const QString& s : heading) {
        sheetText(into, x, y, s, points);
        y += em * 1.5;
    }
}

void CalibrationSheet::drawCrosshair(const Mark& mark, Page* into)
{
    const double cx = mark.at.x(), cy = mark.at.y(), arm = mark.armMm;
    // The cross itself, heavier near the centre so the point reads at a glance.
    line(into, cx - arm, cy, cx + arm, cy, 0.1);
    line(into, cx, cy - arm, cx, cy + arm, 0.1);
    line(into, cx - 1, cy, cx + 1, cy, 0.2);
    line(into, cx, cy - 1, cx, cy + 1, 0.2);
    // Ticks every 0.5 mm, below the horizontal arm and right of the vertical
    // one. Each quarter holds one row of numbers so none print over another:
    // left arm above, right arm below, upper arm right, lower arm left.
    const int steps = int(std::lround(arm / kScaleStepMm));
    const double small = emMm(kScalePoints);
    for (int k = -steps; k <= steps; ++k) {
        if (k == 0)
            continue;
        const double d = k * kScaleStepMm;
        const int whole = std::abs(k) % 2 == 0 ? std::abs(k) / 2 : 0;
        const double tick = whole == 0 ? 0.4 : (whole % 2 == 0 ? 1.2 : 0.8);
        line(into, cx + d, cy, cx + d, cy + tick, 0.06);
        line(into, cx, cy + d, cx + tick, cy + d, 0.06);
        if (whole == 0 || whole % 2 != 0)
            continue;
        const QString n = QString::number(whole);
        const double w = widthMm(n, kScalePoints);
        sheetText(into, cx + d - w / 2, k < 0 ? cy - 0.3 - small : cy + 1.3, n, kScalePoints);
        sheetText(into, k < 0 ? cx + 1.4 : cx - 0.4 - w, cy + d - small / 2, n, kScalePoints);
    }
    // The sides in the settings window's words: a mark seen on a side is the
    // move that brings the print onto it.
    const double em = emMm(kLabelPoints);
    const QString left = QStringLiteral("左移"), right = QStringLiteral("右移");
    const QString up = QStringLiteral("上移"), down = QStringLiteral("下移");
    sheetText(into, cx - arm - 1 - widthMm(left, kLabelPoints), cy - em / 2, left);
    sheetText(into, cx + arm + 1, cy - em / 2, right);
    // Clear of the numbers at the arms' ends.
    sheetText(into, cx - widthMm(up, kLabelPoints) / 2, cy - arm - 1.3 - em, up);
    sheetText(into, cx - widthMm(down, kLabelPoints) / 2, cy + arm + 1.3, down);
    // Which item it is, above the left arm's numbers and below 上移 even on
    // short arms.
    sheetText(into, cx - 0.8 - widthMm(mark.name, kLabelPoints), cy - 2.4 - em, mark.name);
}
