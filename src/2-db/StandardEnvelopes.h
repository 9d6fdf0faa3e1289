#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The six standard Chinese envelope types a new installation ships with, and
// the geometry that both the seed layout rows and the envelope pictures are
// drawn from. All measures are millimetres from the envelope's top-left corner
// unless a name says pixels.
namespace StandardEnvelopes {

// Envelope pictures are drawn to this scale; the largest type (C4) still fits
// an envelope form on a 1366x768 screen.
constexpr double kPixelsPerMm = 2.5;
// Postal machines print a bar code along the bottom edge: nothing is printed
// in this strip.
constexpr double kBarCodeZoneMm = 20;
// Digits about 5 mm tall in the recipient's 7 x 10 mm boxes, 3.4 mm in the
// sender's 5 x 6.5 mm boxes.
constexpr double kRecipientDigitPoints = 19;
constexpr double kSenderDigitPoints = 13;

// Where a printed digit's ink is centred, from the top-left corner of its line
// (the position a layout gives), for a digit of this size: a digit printed
// there has its ink on the box centre.
QPointF digitInkCentreMm(double points);

struct Type
{
    int postId;
    QString code;   // "B6"
    QString name;   // "B6号信封"
    double widthMm; // the long side
    double heightMm;
    QString picture() const { return code + QStringLiteral(".png"); }
};

const QList<Type>& all();

// A row of digit boxes printed on the envelope.
struct BoxRow
{
    double left, top, width, height, pitch;
    int count;
    QRectF box(int i) const { return {left + i * pitch, top, width, height}; }
    double right() const { return left + (count - 1) * pitch + width; }
};

BoxRow recipientCodeBoxes(const Type& type);
BoxRow senderCodeBoxes(const Type& type);
QRectF stampBox(const Type& type);
// The caption "邮政编码" left of the sender's code boxes.
QRectF senderCodeCaption(const Type& type);

// One item of a seed layout: the columns of Qel_ZuziZozoTypeListEntry.
struct Item
{
    QString fieldName;
    QString caption;
    bool notVisible = false;
    QString notPrint;
    int lenSize = 0;
    double x = 0, y = 0, w = 0, h = 0; // pixels over the picture
    int foreColor = 0x000000;
    int backColor = 0xFFFFFF;
    int styleColor = 0x0000FF; // red, as 0x00BBGGRR
    QString fontName;
    double fontSize = 12;
    double printX = 0, printY = 0, pitch = 0, wrap = 0;
    bool bold = false; // FFieldFontBold
};

QList<Item> items(const Type& type);
// The recipient's phone line, left of the sender block below the name. A
// database made before it existed gains it unprinted, so nothing calibrated moves.
Item phoneItem(const Type& type, bool printed);

} // namespace StandardEnvelopes
