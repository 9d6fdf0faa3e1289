// Draws one picture per standard envelope type, to scale, from the same
// geometry as the seed layout rows: the recipient's six red postal-code boxes
// at the top left, the stamp box at the top right and the sender's code boxes
// with "邮政编码" at the bottom right.
#include "1-platform/FontSubstitutes.h"
#include "2-db/StandardEnvelopes.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {
using namespace StandardEnvelopes;

QRectF toPixels(const QRectF& mm)
{
    return {mm.x() * kPixelsPerMm, mm.y() * kPixelsPerMm, mm.width() * kPixelsPerMm,
            mm.height() * kPixelsPerMm};
}

void drawBoxes(QPainter& p, const BoxRow& row, qreal penWidth)
{
    p.setPen(QPen(QColor(220, 30, 30), penWidth));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < row.count; ++i)
        p.drawRect(toPixels(row.box(i)));
}

QImage draw(const Type& type)
{
    const QSize size(qRound(type.widthMm * kPixelsPerMm), qRound(type.heightMm * kPixelsPerMm));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 247, 238));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));

    drawBoxes(p, recipientCodeBoxes(type), 2);
    drawBoxes(p, senderCodeBoxes(type), 1.5);

    const QRectF stamp = toPixels(stampBox(type));
    p.setPen(QPen(QColor(220, 30, 30), 1.5, Qt::DashLine));
    p.drawRect(stamp);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(qRound(3.5 * kPixelsPerMm));
    p.setFont(font);
    p.setPen(QColor(220, 30, 30));
    p.drawText(stamp, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("贴邮票处"));

    font.setPixelSize(qRound(3 * kPixelsPerMm));
    p.setFont(font);
    p.drawText(toPixels(senderCodeCaption(type)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("邮政编码"));
    return image;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_envelope_pictures OUTPUT-FOLDER\n");
        return 2;
    }
    FontSubstitutes::install();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (const Type& type : all()) {
        const QString path = QDir(folder).filePath(type.picture());
        if (!draw(type).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
