#include "6-envelope/CalibrationSheet.h"

#include "3-components/Distance.h"
#include "6-envelope/NudgeFolding.h"

#include <cmath>

namespace {
double emMm(double points)
{
    return Distance::pointsToMm(points);
}

// About how wide a label prints: a Chinese character is one em, the rest half.
double widthMm(const QString& s, double points)
{
    double ems = 0;
    for (const QChar c : s)
        ems += c.unicode() < 0x2E80 ? 0.5 : 1.0;
    return ems * emMm(points);
}

QString mm(double value)
{
    return NudgeFolding::plainText(value);
}
} // namespace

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

void CalibrationSheet::line(double x1, double y1, double x2, double y2, double widthMm, int grey)
{
    lines.append({QPointF(x1, y1), QPointF(x2, y2), widthMm, grey});
}

void CalibrationSheet::text(double x, double y, const QString& s, double points)
{
    texts.append({QPointF(x, y), s, points});
}

CalibrationSheet CalibrationSheet::build(const QString& typeName, const PrintLayout& page,
                                         const QList<LayoutItem>& items)
{
    CalibrationSheet sheet;
    sheet.addGrid(page);
    sheet.addBars(page);
    sheet.addHeading(typeName, page);
    for (int row = 0; row < items.size(); ++row) {
        const LayoutItem& item = items.at(row);
        if (!item.isPrinted() || item.notVisible)
            continue;
        const QPointF at(page.billLeft + item.printX, page.billTop + item.printY);
        if (item.isPostalCode() && item.printPitch > 0) {
            const double last = (boxCount(item) - 1) * item.printPitch;
            sheet.marks.append(
                {row, MarkKind::FirstBox, item.caption + QStringLiteral(" 首格"), at});
            sheet.marks.append({row, MarkKind::LastBox, item.caption + QStringLiteral(" 末格"),
                                at + QPointF(last, 0)});
        } else {
            sheet.marks.append({row, MarkKind::Item, item.caption, at});
        }
    }
    for (const Mark& mark : std::as_const(sheet.marks))
        sheet.addCrosshair(mark);
    return sheet;
}

void CalibrationSheet::addGrid(const PrintLayout& page)
{
    const double x0 = page.billLeft, y0 = page.billTop;
    const double w = page.billWidth, h = page.billHeight;
    if (!(w > 0) || !(h > 0))
        return;
    for (double x = 0; x <= w + 1e-9; x += kGridStepMm)
        line(x0 + x, y0, x0 + x, y0 + h, std::fmod(x, 10) == 0 ? 0.15 : 0.08, kGridGrey);
    for (double y = 0; y <= h + 1e-9; y += kGridStepMm)
        line(x0, y0 + y, x0 + w, y0 + y, std::fmod(y, 10) == 0 ? 0.15 : 0.08, kGridGrey);
    // Millimetres from the left edge along the top and bottom rows, from the
    // top edge down both side columns, every 10 mm: where a printer cannot
    // reach one edge, the opposite one still reads.
    const double em = emMm(kLabelPoints);
    for (double x = 10; x < w - 2; x += 10) {
        const QString label = mm(x);
        const double at = x0 + x - widthMm(label, kLabelPoints) / 2;
        text(at, y0 + 0.8, label);
        text(at, y0 + h - 0.8 - em, label);
    }
    for (double y = 10; y < h - 2; y += 10) {
        const QString label = mm(y);
        text(x0 + 0.8, y0 + y - em / 2, label);
        text(x0 + w - 0.8 - widthMm(label, kLabelPoints), y0 + y - em / 2, label);
    }
}

void CalibrationSheet::addBars(const PrintLayout& page)
{
    const double x0 = page.billLeft, y0 = page.billTop;
    const double w = page.billWidth, h = page.billHeight;
    const double em = emMm(kLabelPoints);
    // Across: in the bar-code zone at the bottom, where no item prints.
    const double barY = y0 + h - 10, left = x0 + 10;
    line(left, barY, left + kBarMm, barY, 0.2);
    for (int k = 0; k <= 10; ++k) {
        const double tick = (k == 0 || k == 10) ? 1.5 : (k == 5 ? 1.0 : 0.6);
        line(left + 10 * k, barY - tick, left + 10 * k, barY + tick, 0.12);
    }
    text(left + kBarMm + 1.5, barY - em / 2, QStringLiteral("100 毫米（查横向缩放）"));
    // Down: along the right edge, centred.
    const double barX = x0 + w - 8, top = y0 + (h - kBarMm) / 2;
    line(barX, top, barX, top + kBarMm, 0.2);
    for (int k = 0; k <= 10; ++k) {
        const double tick = (k == 0 || k == 10) ? 1.5 : (k == 5 ? 1.0 : 0.6);
        line(barX - tick, top + 10 * k, barX + tick, top + 10 * k, 0.12);
    }
    const QString down = QStringLiteral("100 毫米");
    text(barX - 2 - widthMm(down, kLabelPoints), top + kBarMm / 2 - em, down);
    text(barX - 2 - widthMm(QStringLiteral("（查纵向）"), kLabelPoints), top + kBarMm / 2,
         QStringLiteral("（查纵向）"));
}

void CalibrationSheet::addHeading(const QString& typeName, const PrintLayout& page)
{
    const double x = page.billLeft + 10, em = emMm(kLabelPoints + 0.5);
    double y = page.billTop + page.billHeight - 19;
    const QStringList heading{
        QStringLiteral("打印校准页　%1").arg(typeName),
        QStringLiteral("信封 %1 × %2 毫米　%3")
            .arg(mm(page.billWidth), mm(page.billHeight), feedText(page.fangXiang)),
        QStringLiteral("整体偏移：水平 %1 毫米　垂直 %2 毫米")
            .arg(mm(page.billLeft), mm(page.billTop))};
    for (const QString& s : heading) {
        text(x, y, s, kLabelPoints + 0.5);
        y += em * 1.1;
    }
}

void CalibrationSheet::addCrosshair(const Mark& mark)
{
    const double cx = mark.at.x(), cy = mark.at.y();
    // The cross itself, heavier near the centre so the point reads at a glance.
    line(cx - kScaleMm, cy, cx + kScaleMm, cy, 0.1);
    line(cx, cy - kScaleMm, cx, cy + kScaleMm, 0.1);
    line(cx - 1, cy, cx + 1, cy, 0.2);
    line(cx, cy - 1, cx, cy + 1, 0.2);
    // Ticks every 0.5 mm, below the horizontal arm and right of the vertical
    // one. Each quarter holds one row of numbers so none print over another:
    // left arm above, right arm below, upper arm right, lower arm left.
    const int steps = int(std::lround(kScaleMm / kScaleStepMm));
    const double small = emMm(kScalePoints);
    for (int k = -steps; k <= steps; ++k) {
        if (k == 0)
            continue;
        const double d = k * kScaleStepMm;
        const int whole = std::abs(k) % 2 == 0 ? std::abs(k) / 2 : 0;
        const double tick = whole == 0 ? 0.4 : (whole % 2 == 0 ? 1.2 : 0.8);
        line(cx + d, cy, cx + d, cy + tick, 0.06);
        line(cx, cy + d, cx + tick, cy + d, 0.06);
        if (whole == 0 || whole % 2 != 0)
            continue;
        const QString n = QString::number(whole);
        const double w = widthMm(n, kScalePoints);
        text(cx + d - w / 2, k < 0 ? cy - 0.3 - small : cy + 1.3, n, kScalePoints);
        text(k < 0 ? cx + 1.4 : cx - 0.4 - w, cy + d - small / 2, n, kScalePoints);
    }
    // The sides in the settings window's words: a mark seen on a side is the
    // move that brings the print onto it.
    const double em = emMm(kLabelPoints);
    const QString left = QStringLiteral("左移"), right = QStringLiteral("右移");
    const QString up = QStringLiteral("上移"), down = QStringLiteral("下移");
    text(cx - kScaleMm - 0.4 - widthMm(left, kLabelPoints), cy - em / 2, left);
    text(cx + kScaleMm + 0.4, cy - em / 2, right);
    text(cx - widthMm(up, kLabelPoints) / 2, cy - kScaleMm - 0.3 - em, up);
    text(cx - widthMm(down, kLabelPoints) / 2, cy + kScaleMm + 0.3, down);
    // Which item it is, above the left arm's numbers.
    text(cx - 0.8 - widthMm(mark.name, kLabelPoints), cy - 3.2 - em, mark.name);
}
