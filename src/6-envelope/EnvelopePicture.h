#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture of an own envelope type: a scan or photo of the blank that a
// clerk picks (PNG, JPEG, or the first page of a PDF), kept in the type's page
// row as PNG or JPEG bytes. Reading a clerk's file is bounded before anything
// is allocated: the file's size, the image's pixels, the PDF's page size.
namespace EnvelopePicture {
// What a stored picture may be: 2,000 pixels on its longer side is 4 pixels a
// millimetre on the largest envelope, twice what the windows show.
constexpr int kMaxStoredSide = 2000;
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
// Pixels a decoded file may have before it is scaled down (a 600 dpi A3 scan).
constexpr qint64 kMaxSourcePixels = 80LL * 1000 * 1000;

struct Read
{
    QByteArray bytes; // PNG or JPEG, empty on failure
    QString error;    // the Chinese text to show, empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads a clerk's file, by its content rather than its name's ending.
Read fromFile(const QString& path);
// Checks bytes that come from a type file the same way, and stores them as
// read (scaled down when larger than kMaxStoredSide).
Read fromBytes(const QByteArray& bytes);
// The stored bytes as an image; a null image when they are not a picture.
QImage decode(const QByteArray& stored);
// The picture of a type without one: white, with the envelope's edge.
QImage blank(double widthMm, double heightMm, double pixelsPerMm);
} // namespace EnvelopePicture
