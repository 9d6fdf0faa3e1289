/*
 * Paints the help pictures for the print position settings onto pixmaps of fixed size. Small
 * helpers draw an arrow, an envelope, a printer and a text block, and each picture function places
 * them by pixel coordinates on a white canvas. The arrow, envelope, printer and text helpers save
 * and restore the painter, so their pens, brushes and fonts do not leak into the next shape.
 * Shapes drawn later cover earlier ones, so the order of calls matters.
 */
#include "6-envelope/ui/PrintSetPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width = 2)
{
    p.save();
    p.setPen(QPen(colour, width));
    p.drawLine(from, to);
    // Runs from the tip back to the tail, so both wings start at the tip and open 28 degrees to
    // either side of the shaft.
    const QLineF line(to, from);
    QLineF wing = line;
    wing.setLength(9);
    wing.setAngle(line.angle() + 28);
    p.drawLine(wing);
    wing.setAngle(line.angle() - 28);
    p.drawLine(wing);
    p.restore();
}

// An envelope face: six code boxes top left, a stamp box top right, lines for the address.
void envelope(QPainter& p, const QRectF& r, bool withText = true)
{
    p.save();
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(QColor(255, 252, 240));
    p.drawRect(r);
    // The boxes scale with the envelope's height: at 120 pixels a box is 13.2 wide, the first
    // starts 7.92 from the left edge and the next ones follow every 16.5.
    const double box = r.height() * 0.11;
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(r.left() + box * 0.6 + i * box * 1.25, r.top() + box * 0.6, box, box));
    // Two boxes wide, which leaves the same 0.6 box margin on the right as the code boxes have on
    // the left.
    p.drawRect(QRectF(r.right() - box * 2.6, r.top() + box * 0.6, box * 2, box * 2.2));
    if (withText) {
        p.setPen(QPen(QColor(60, 60, 160), 1.5));
        for (int i = 0; i < 3; ++i) {
            // The lines lie at 42, 58 and 74 percent of the height, the middle one shorter.
            const double y = r.top() + r.height() * (0.42 + i * 0.16);
            p.drawLine(QPointF(r.left() + r.width() * 0.12, y),
                       QPointF(r.left() + r.width() * (i == 1 ? 0.55 : 0.8), y));
        }
    }
    p.restore();
}

void printer(QPainter& p, const QRectF& r)
{
    p.save();
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(r, 6, 6);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + 4, r.width() * 0.7, 5));
    p.restore();
}

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed pixmaps whatever
// the screen's dpi.
QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void pictureText(QPainter& p, const QRectF& r, const QString& s, const QColor& colour, int pixels,
                 bool bold = false, int flags = Qt::AlignCenter | Qt::TextWordWrap)
{
    p.save();
    p.setPen(colour);
    p.setFont(font(pixels, bold));
    p.drawText(r, flags, s);
    p.restore();
}

QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    // A new QPixmap has undefined content until it is filled.
    pm.fill(Qt::white);
    return pm;
}

QPixmap placing()
{
    QPixmap pm = canvas(640, 360);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Left: portrait feed, the envelope's left edge (the stub) enters first.
    printer(p, QRectF(40, 40, 240, 34));
    p.save();
    // The envelope is drawn around the origin, so the quarter turn clockwise pivots on its centre.
    // Its left edge at x = -110 ends up on top at y = 200 - 110 = 90, just below the printer,
    // whose lower edge is at 74.
    p.translate(160, 200);
    p.rotate(90);
    envelope(p, QRectF(-110, -60, 220, 120));
    p.restore();
    arrow(p, QPointF(160, 330), QPointF(160, 84), Qt::darkGreen, 3);
    pictureText(p, QRectF(10, 84, 60, 90), QStringLiteral("进纸方向"), Qt::darkGreen, 14);
    // Right: landscape feed, the envelope's top edge enters first.
    printer(p, QRectF(360, 40, 260, 34));
    envelope(p, QRectF(380, 110, 220, 120));
    arrow(p, QPointF(490, 300), QPointF(490, 84), Qt::darkGreen, 3);
    pictureText(p, QRectF(500, 240, 130, 60), QStringLiteral("进纸方向"), Qt::darkGreen, 14);
    return pm;
}

QPixmap offset()
{
    QPixmap pm = canvas(640, 380);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF env(170, 90, 300, 165);
    envelope(p, env, false);
    // The printed block as it landed (dashed) and where it belongs.
    p.setPen(QPen(Qt::gray, 1.5, Qt::DashLine));
    // The dashed block lies 15 pixels right of and below the solid one. The two red arrows cover
    // these 15 pixels, one to the left and one upwards, pointing from where the print landed to
    // where it belongs.
    p.drawRect(QRectF(env.left() + 45, env.top() + 75, 190, 60));
    p.setPen(QPen(QColor(60, 60, 160), 1.5));
    p.drawRect(QRectF(env.left() + 30, env.top() + 60, 190, 60));
    arrow(p, QPointF(env.left() + 45, env.top() + 150), QPointF(env.left() + 30, env.top() + 150),
          Qt::red);
    arrow(p, QPointF(env.left() + 250, env.top() + 75), QPointF(env.left() + 250, env.top() + 60),
          Qt::red);
    pictureText(
        p, QRectF(20, 20, 600, 60),
        QStringLiteral(
            "整体偏移：所有打印内容一起移动。打印内容整体偏右时在“票据整体左移”中填入偏出的毫米数，"
            "偏下时在“票据整体上移”中填入偏出的毫米数，然后保存。"),
        Qt::black, 14, false, Qt::AlignLeft | Qt::TextWordWrap);
    pictureText(
        p, QRectF(20, 265, 600, 60),
        QStringLiteral(
            "虚线为实际打印位置，实线为信封上应在的位置；水平移动、垂直移动为累计的偏移量。"),
        Qt::black, 14, false, Qt::AlignLeft | Qt::TextWordWrap);
    return pm;
}

QPixmap fineTuning()
{
    QPixmap pm = canvas(640, 380);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF env(170, 90, 300, 165);
    envelope(p, env, false);
    const QRectF item(env.left() + 60, env.top() + 80, 150, 22);
    p.setPen(QPen(Qt::gray, 1.5, Qt::DashLine));
    // The landed position is 12 pixels right of and 10 below the item's place. Both dashed and
    // solid frames derive from item, so moving that rectangle moves them together.
    p.drawRect(item.translated(12, 10));
    p.setPen(QPen(QColor(60, 60, 160), 1.5));
    p.drawRect(item);
    pictureText(p, item, QStringLiteral("收信人地址"), QColor(60, 60, 160), 13);
    // Distance from the left and from the top edge.
    p.setPen(QPen(Qt::red, 1, Qt::DotLine));
    // Both dotted lines end at the item's top left corner, the point from which the left and top
    // distances are measured.
    p.drawLine(QPointF(env.left(), item.top()), item.topLeft());
    p.drawLine(QPointF(item.left(), env.top()), item.topLeft());
    pictureText(p, QRectF(env.left(), item.top() - 18, 60, 16), QStringLiteral("距左端"), Qt::red,
                12);
    pictureText(p, QRectF(item.left() + 4, env.top() + 30, 60, 16), QStringLiteral("距顶端"),
                Qt::red, 12);
    pictureText(p, QRectF(20, 20, 600, 60),
                QStringLiteral(
                    "先在左侧列表中选中要调整的项目。打印位置偏右时在“左移”中填入偏出的毫米数，"
                    "偏下时在“上移”中填入偏出的毫米数，离开输入框即计入距左端、距顶端，然后保存。"),
                Qt::black, 14, false, Qt::AlignLeft | Qt::TextWordWrap);
    pictureText(p, QRectF(20, 265, 600, 60),
                QStringLiteral("邮政编码先对准第一位，再调整邮编间距对准其余各位。"), Qt::black, 14,
                false, Qt::AlignLeft | Qt::TextWordWrap);
    return pm;
}
} // namespace

QPixmap PrintSetPictures::feedDirection(bool leftEdgeFirst)
{
    QPixmap pm = canvas(120, 90);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (leftEdgeFirst) {
        p.save();
        // Turned about (60, 52), the 68 by 40 envelope covers x 40 to 80 and y 18 to 86, which
        // keeps it inside the 90 pixel height and clear of the arrow at x = 108.
        p.translate(60, 52);
        p.rotate(90);
        envelope(p, QRectF(-34, -20, 68, 40));
        p.restore();
    } else {
        envelope(p, QRectF(26, 30, 68, 40));
    }
    arrow(p, QPointF(108, 80), QPointF(108, 10), Qt::darkGreen, 2);
    return pm;
}

QPixmap PrintSetPictures::illustration(int which)
{
    // Any number other than 1 or 2 gives the fine-tuning picture, so a caller never gets a null
    // pixmap for an unknown number.
    switch (which) {
    case 1:
        return placing();
    case 2:
        return offset();
    default:
        return fineTuning();
    }
}
