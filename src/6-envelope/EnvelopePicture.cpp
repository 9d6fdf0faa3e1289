/*
 * Turns a scan, photo or PDF page into PNG or JPEG bytes for storing, and stored bytes back into
 * an image. fromFile and fromBytes limit the byte count and look for the PDF signature; pictures
 * from both meet in fromImage, which checks format and pixel count before decoding. A refusal
 * comes back as a Read with no bytes and a text to show, while decode answers with a null image.
 */
#include "6-envelope/EnvelopePicture.h"

#include "1-platform/PdfFirstPage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace EnvelopePicture {

namespace {
const QString kUnknown =
    QStringLiteral("这个文件不是PNG、JPEG图片或PDF文件，请选择信封的扫描图片。");

Read pictureFailed(const QString& error)
{
    // Read::ok looks at the text alone, so an empty error here would pass for success.
    return {QByteArray(), error};
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(90);
    if (!writer.write(image))
        return {};
    return bytes;
}

QImage withinStoredSide(const QImage& image)
{
    // Smaller pictures are not enlarged. A 4000 × 1000 scan becomes 2000 × 500.
    if (std::max(image.width(), image.height()) <= kMaxStoredSide)
        return image;
    return image.scaled(kMaxStoredSide, kMaxStoredSide, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

// The first page, its longer side kMaxStoredSide pixels, on white.
Read fromPdfFile(const QString& path)
{
    // A page beyond 5 m on a side is no envelope.
    const PdfFirstPage::Read pdf = PdfFirstPage::read(path, 14200, kMaxStoredSide);
    if (pdf.outcome == PdfFirstPage::Read::Outcome::NoReader)
        return pictureFailed(
            QStringLiteral("无法读取PDF文件：程序的PDF组件（%1）没有装好，请重新安装本程序。")
                .arg(QLatin1String(PdfFirstPage::kModuleName)));
    if (pdf.outcome == PdfFirstPage::Read::Outcome::Unreadable)
        return pictureFailed(QStringLiteral("无法读取这个PDF文件（可能已损坏或设有密码）。"));
    const QSizeF points = pdf.points;
    // Written as a negated "all within range" so that a NaN side, which fails every comparison, is
    // refused too. 14200 points are about 5009 mm.
    if (!(points.width() >= 1 && points.height() >= 1 && points.width() < 14200 &&
          points.height() < 14200))
        return pictureFailed(QStringLiteral("这个PDF文件的第一页大小不对，无法作为信封图片。"));
    const QImage& page = pdf.page;
    if (page.isNull())
        return pictureFailed(QStringLiteral("无法读取这个PDF文件的第一页。"));
    // The format has no alpha channel, so parts of the page left transparent come out white.
    QImage white(page.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is encoded.
    QPainter(&white).drawImage(0, 0, page);
    return {encoded(white, "png"), QString()};
}

Read fromImage(QIODevice* device, const QByteArray& original)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return pictureFailed(kUnknown);
    const QSize size = reader.size();
    // Multiplied in 64 bits, since two int sides can overflow: 50000 × 50000 is 2.5 billion.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxSourcePixels)
        return pictureFailed(
            QStringLiteral("这张图片太大（最多8000万像素），请用较低的分辨率扫描。"));
    // The limit is in megabytes, at four bytes a pixel: 320,000,000 / 1,048,576 cuts off to 305,
    // and the added 1 makes up for the cut.
    reader.setAllocationLimit(int(kMaxSourcePixels * 4 / (1024 * 1024)) + 1);
    const QImage image = reader.read();
    if (image.isNull())
        return pictureFailed(QStringLiteral("无法读取这张图片（%1）。").arg(reader.errorString()));
    const QImage stored = withinStoredSide(image);
    // A picture within the bounds is kept as it came (a JPEG is not made larger).
    if (stored.size() == image.size() && !original.isEmpty())
        return {original, QString()};
    // Reached when the picture was scaled down; it is written again in the format it came in.
    return {encoded(stored, format.constData()), QString()};
}
} // namespace

Read fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return pictureFailed(QStringLiteral("无法打开文件：") + path);
    if (file.size() > kMaxFileBytes)
        return pictureFailed(QStringLiteral("这个文件太大（最多32 MB），请选择较小的扫描图片。"));
    // peek leaves the read position at the start, so readAll below still gets the whole file.
    if (file.peek(5) == "%PDF-") {
        file.close();
        return fromPdfFile(path);
    }
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return fromImage(&buffer, bytes);
}

Read fromBytes(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return pictureFailed(QStringLiteral("图片太大（最多32 MB）。"));
    if (bytes.startsWith("%PDF-")) {
        // Only a clerk's own file may be a PDF; stored pictures never are.
        return pictureFailed(kUnknown);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return fromImage(&buffer, bytes);
}

QImage decode(const QByteArray& stored)
{
    if (stored.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before read, so an oversized picture is turned away without decoding
    // its pixels.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxSourcePixels)
        return {};
    return reader.read();
}

QImage blank(double widthMm, double heightMm, double pixelsPerMm)
{
    // At least one pixel a side, because a painter cannot work on an empty image: 0.1 mm at 4
    // pixels a millimetre would round to 0.
    const QSize size(std::max(1, qRound(widthMm * pixelsPerMm)),
                     std::max(1, qRound(heightMm * pixelsPerMm)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    // A one-pixel outline covers one pixel more than the width and height given, so without the -1
    // the right and bottom edges would fall outside.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

} // namespace EnvelopePicture
