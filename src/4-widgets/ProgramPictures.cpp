/*
 * Paints the program's pictures with QPainter from fixed colours and proportions. The image and
 * toolbar functions draw anew on every call and keep nothing, and most of them share drawEnvelope.
 * The program icon goes another way: programIcon wraps an engine in a QIcon, and the engine draws
 * when a size is asked for and leaves the pixmap in QPixmapCache for the next request.
 */
#include "4-widgets/ProgramPictures.h"

#include <QFont>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace ProgramPictures {

namespace {
// Draws a filled rectangle and a V from the two top corners to a point 55 % down the middle. It
// changes the painter's pen and brush and does not restore them, so callers set their own before
// drawing on.
void drawEnvelope(QPainter& p, const QRectF& r, const QColor& paper, const QColor& line)
{
    // The line grows with the envelope but is never thinner than 1: a width of 36 gives 1.5, a
    // width of 22 gives 1.
    p.setPen(QPen(line, qMax(1.0, r.width() / 24)));
    p.setBrush(paper);
    p.drawRect(r);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.55);
    flap.lineTo(r.topRight());
    // Without this the path would be filled as a triangle over the paper.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}
} // namespace

QImage loginPanel(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // Whatever the panel leaves uncovered, the rim and the rounded corners, must keep exactly this
    // colour for the window's shape.
    image.fill(kLoginKeyColour);
    QPainter p(&image);
    // No smoothing at the edge: blended edge pixels would be neither key nor panel.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The inset keeps the 2-pixel pen inside the image: a 300x200 picture gets a 296x196 panel at
    // (2, 2).
    const QRect panel = image.rect().adjusted(2, 2, -2, -2);
    QLinearGradient g(panel.topLeft(), panel.bottomLeft());
    g.setColorAt(0, QColor(40, 90, 170));
    g.setColorAt(0.35, QColor(90, 140, 210));
    g.setColorAt(1, QColor(225, 232, 245));
    p.setPen(QPen(QColor(20, 50, 110), 2));
    p.setBrush(g);
    p.drawRoundedRect(panel, 18, 18);
    // Smoothing may return now: the title and the envelope lie on the panel and blend with its
    // colours, not with the key colour.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("宋体"), 16, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(panel.left(), panel.top() + 14, panel.width(), 34), Qt::AlignCenter,
               QStringLiteral("鹭岚信封打印 · 用户登录"));
    drawEnvelope(p, QRectF(panel.left() + 22, panel.top() + 16, 36, 24), QColor(250, 246, 230),
                 QColor(20, 50, 110));
    return image;
}

QImage mainBackground(const QSize& size)
{
    // At least 64 pixels each way, so an empty size still gives an image that can be painted on;
    // 800x40 becomes 800x64.
    QImage image(size.expandedTo(QSize(64, 64)), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, image.width(), image.height());
    g.setColorAt(0, QColor(236, 241, 250));
    g.setColorAt(1, QColor(176, 196, 226));
    p.fillRect(image.rect(), g);
    // All measures follow the image, so the motif scales with the window. At 1000x600 the first
    // envelope is 280x154 at (200, 180) and the second lies 70 to the right and 56 lower.
    const qreal w = image.width() * 0.28;
    const QRectF r(image.width() * 0.2, image.height() * 0.3, w, w * 0.55);
    // Set after the gradient, which stays opaque; only the envelopes let it show through.
    p.setOpacity(0.55);
    drawEnvelope(p, r, QColor(252, 250, 240), QColor(90, 110, 150));
    drawEnvelope(p, r.translated(w * 0.25, w * 0.2), QColor(255, 253, 245), QColor(90, 110, 150));
    return image;
}

// Picks the drawing by key on a transparent 32x32 pixmap. A key that matches no branch gives a
// fully transparent icon of that size, not a null one.
QIcon toolbarIcon(const QString& key)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 60, 120);
    if (key == QLatin1String("ToolBarOwnInfo") || key == QLatin1String("ToolBarClint")) {
        p.setBrush(key == QLatin1String("ToolBarOwnInfo") ? QColor(250, 200, 90)
                                                          : QColor(120, 190, 120));
        p.setPen(QPen(ink, 1.5));
        p.drawEllipse(QRectF(10, 3, 12, 12));
        p.drawRoundedRect(QRectF(5, 17, 22, 12), 5, 5);
    } else if (key == QLatin1String("ToolBarPrintExpress")) {
        drawEnvelope(p, QRectF(3, 8, 26, 17), QColor(255, 250, 230), ink);
    } else if (key == QLatin1String("ToolBarBatchPrint")) {
        // A stack of envelopes.
        drawEnvelope(p, QRectF(7, 4, 22, 14), QColor(255, 250, 230), ink);
        // Drawn second, so it covers part of the envelope behind it.
        drawEnvelope(p, QRectF(3, 12, 22, 14), QColor(255, 250, 230), ink);
    } else if (key == QLatin1String("ToolBarHistory")) {
        p.setPen(QPen(ink, 2));
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
    } else if (key == QLatin1String("ToolBarHelp") || key == QLatin1String("ToolBarRodiziv")) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(key == QLatin1String("ToolBarHelp") ? QColor(120, 170, 240)
                                                       : QColor(240, 170, 120));
        p.drawRect(QRectF(7, 4, 18, 24));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("宋体"), 12, QFont::Bold));
        p.drawText(QRectF(7, 4, 18, 24), Qt::AlignCenter,
                   key == QLatin1String("ToolBarHelp") ? QStringLiteral("?") : QStringLiteral("i"));
    } else if (key == QLatin1String("ToolBarNet")) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(150, 200, 250));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawEllipse(QRectF(11, 4, 10, 24));
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
    } else if (key == QLatin1String("ToolBarExitSys")) {
        p.setPen(QPen(QColor(190, 30, 30), 3));
        // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // From 120 degrees over 300 the arc ends at 60, which leaves a gap at the top for the
        // upright line.
        p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 3), QPointF(16, 15));
    }
    return QIcon(pixmap);
}

QImage envelopeBadge(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The margins are 4 pixels at the sides, 20 % of the height above and 15 % below: a 100x60
    // badge gets a 92x39 envelope at (4, 12).
    const QRectF r =
        QRectF(image.rect()).adjusted(4, size.height() * 0.2, -4, -size.height() * 0.15);
    drawEnvelope(p, r, QColor(255, 250, 232), QColor(40, 80, 150));
    p.setPen(QColor(200, 40, 40));
    p.setBrush(QColor(230, 80, 80));
    p.drawRect(
        QRectF(r.right() - r.width() * 0.2, r.top() + 6, r.width() * 0.14, r.width() * 0.16));
    return image;
}

namespace {
// Draws the program icon at the size asked for, when it is asked for: a window
// system that never shows the icon (or shows one size) costs no drawing at start.
class ProgramIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // The same drawing as resources/desktop/envelope-printer.svg (64 x 64 units).
        QPainter& p = *painter;
        // The painter belongs to the caller, so its transform, pen and brush are put back at the
        // end.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(rect.topLeft());
        // Maps the 64-unit drawing onto the rectangle, so 32x32 scales by 0.5. The move comes
        // first, as after scaling the offset would be scaled too.
        p.scale(rect.width() / 64.0, rect.height() / 64.0);
        const QColor blue(0x2f, 0x4f, 0x8f);
        p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xfd, 0xfa, 0xf0));
        p.drawRoundedRect(QRectF(4, 14, 56, 38), 3, 3);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(32, 36), QPointF(59, 16)}));
        p.setPen(QPen(QColor(0xd4, 0x20, 0x20), 1.6));
        for (qreal x : {9.0, 15.5, 22.0})
            p.drawRect(QRectF(x, 19, 5, 6));
        p.setPen(QPen(QColor(0xa0, 0x18, 0x18), 1));
        p.setBrush(QColor(0xe0, 0x48, 0x48));
        p.drawRect(QRectF(47, 18, 9, 11));
        p.restore();
    }

    // Draws a size once and then serves it from the cache. The key holds only the size because
    // paint ignores mode and state; if paint ever used them, they would have to join the key.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QString key =
            QStringLiteral("qel-program-icon-%1x%2").arg(size.width()).arg(size.height());
        QPixmap drawn;
        if (QPixmapCache::find(key, &drawn))
            return drawn;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(&p, image.rect(), mode, state);
        // Painting ends before the image is converted.
        p.end();
        drawn = QPixmap::fromImage(image);
        QPixmapCache::insert(key, drawn);
        return drawn;
    }

    // These are the sizes on offer; pixmap still draws any other size it is asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            sizes.append(QSize(side, side));
        return sizes;
    }

    // The engine has no fields, so a new one is a complete copy.
    QIconEngine* clone() const override { return new ProgramIconEngine; }
};
} // namespace

QIcon programIcon()
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new ProgramIconEngine);
}

} // namespace ProgramPictures
