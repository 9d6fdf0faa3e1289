#include "2-db/StandardEnvelopes.h"

#include <algorithm>
#include <cmath>

namespace StandardEnvelopes {

namespace {
const QString kSong = QStringLiteral("宋体");
const QString kPrint = QStringLiteral("打印");
const QString kNoPrint = QStringLiteral("不打印");

// A point is 25.4/72 mm; Chinese characters are one em wide.
double charWidthMm(double points)
{
    return points * 25.4 / 72.0;
}

// Where a printed digit's ink is centred, in em from the top-left corner of its
// line: lines follow 宋体's metrics (baseline 0.86 em below the top), and a
// digit is about 0.74 em tall and half an em wide, standing on the baseline.
constexpr double kDigitCentreAcrossEm = 0.26;
constexpr double kDigitCentreDownEm = 0.49;

double tenths(double mm)
{
    return std::round(mm * 10) / 10;
}

int wrapFor(double widthMm, double points)
{
    return std::max(1, int(std::floor(widthMm / charWidthMm(points))));
}

double px(double mm)
{
    return std::round(mm * kPixelsPerMm);
}

Item textItem(const QString& name, const QString& caption, double xMm, double yMm, double wMm,
              double points, double wrapWidthMm)
{
    Item item;
    item.fieldName = name;
    item.caption = caption;
    item.notPrint = kPrint;
    item.x = px(xMm);
    item.y = px(yMm);
    item.w = px(wMm);
    item.h = 24;
    item.fontName = kSong;
    item.fontSize = points;
    item.printX = xMm;
    item.printY = yMm;
    item.wrap = wrapFor(wrapWidthMm, points);
    return item;
}

Item codeItem(const QString& name, const QString& caption, const BoxRow& boxes, double points)
{
    Item item;
    item.fieldName = name;
    item.caption = caption;
    item.notPrint = kPrint;
    item.lenSize = boxes.count;
    item.x = px(boxes.left);
    item.y = px(boxes.top);
    item.w = px(boxes.right() - boxes.left);
    item.h = px(boxes.height);
    item.fontName = kSong;
    item.fontSize = points;
    // The digit's ink is centred in its box.
    const QPointF at = boxes.box(0).center() - digitInkCentreMm(points);
    item.printX = tenths(at.x());
    item.printY = tenths(at.y());
    item.pitch = boxes.pitch;
    item.wrap = boxes.count;
    return item;
}
} // namespace

QPointF digitInkCentreMm(double points)
{
    return {kDigitCentreAcrossEm * charWidthMm(points), kDigitCentreDownEm * charWidthMm(points)};
}

const QList<Type>& all()
{
    static const QList<Type> types{
        {1, QStringLiteral("B6"), QStringLiteral("B6号信封"), 176, 125},
        {2, QStringLiteral("C4"), QStringLiteral("C4号信封"), 324, 229},
        {3, QStringLiteral("C5"), QStringLiteral("C5号信封"), 229, 162},
        {4, QStringLiteral("C6"), QStringLiteral("C6号信封"), 162, 114},
        {5, QStringLiteral("DL"), QStringLiteral("DL号信封"), 220, 110},
        {6, QStringLiteral("ZL"), QStringLiteral("ZL号信封"), 230, 120},
    };
    return types;
}

BoxRow recipientCodeBoxes(const Type&)
{
    return {14.5, 12.5, 7, 10, 8.8, 6};
}

BoxRow senderCodeBoxes(const Type& type)
{
    const double width = 5, height = 6.5, pitch = 6;
    const double left = type.widthMm - 10 - (5 * pitch + width);
    // Clear of the bar-code zone along the bottom edge.
    return {left, type.heightMm - kBarCodeZoneMm - 1 - height, width, height, pitch, 6};
}

QRectF stampBox(const Type& type)
{
    return {type.widthMm - 30, 8, 22, 26};
}

QRectF senderCodeCaption(const Type& type)
{
    const BoxRow boxes = senderCodeBoxes(type);
    return {boxes.left - 20, boxes.top, 19, boxes.height};
}

Item phoneItem(const Type& type, bool printed)
{
    const double w = type.widthMm, h = type.heightMm;
    const double nameY = std::round(h * 0.5 - 4);
    const double width = std::round(w / 2 + 5) - 20 - 3; // left of the sender block
    Item item = textItem(QStringLiteral("TxtClientPhone"), QStringLiteral("收信人电话"), 20,
                         nameY + 8, std::min(width, 60.0), 12, width);
    if (!printed)
        item.notPrint = kNoPrint;
    return item;
}

QList<Item> items(const Type& type)
{
    const double w = type.widthMm, h = type.heightMm;
    const double recipientWidth = w - 20 - 40; // clear of the stamp box
    const double nameX = std::round(w * 0.32), nameY = std::round(h * 0.5 - 4);
    const double senderX = std::round(w / 2 + 5), senderWidth = w - senderX - 12;
    // Two lines of the address (12 pt) and of the organisation (14 pt) end
    // above the next item; the sender's two blocks end above their code boxes.
    const double senderCodeTop = senderCodeBoxes(type).top;

    QList<Item> list;
    list << codeItem(QStringLiteral("ZuziZozoInput1"), QStringLiteral("收信人邮编"),
                     recipientCodeBoxes(type), kRecipientDigitPoints);
    list << textItem(QStringLiteral("CmbClientAdd"), QStringLiteral("收信人地址"), 20, 32,
                     recipientWidth, 12, recipientWidth);
    list << textItem(QStringLiteral("CmbClientName"), QStringLiteral("收信单位"), 20, 41,
                     recipientWidth, 14, recipientWidth);
    // 请寄 shares the name's baseline: 0.86 em of 16 pt less 0.86 em of 12 pt.
    list << textItem(QStringLiteral("TxtQinJi"), QStringLiteral("请寄"), 20, nameY + 1.2, 32, 12,
                     32);
    list << textItem(QStringLiteral("TxtClientName"), QStringLiteral("收信人姓名"), nameX, nameY,
                     48, 16, 48);
    list << textItem(QStringLiteral("TxtShou"), QStringLiteral("收"), nameX + 50, nameY, 12, 16,
                     12);
    list << textItem(QStringLiteral("TxtSelfName"), QStringLiteral("寄信单位"), senderX,
                     senderCodeTop - 21, senderWidth, 11, senderWidth);
    list << textItem(QStringLiteral("TxtChuBankAdd"), QStringLiteral("寄信地址"), senderX,
                     senderCodeTop - 12, senderWidth, 10, senderWidth);
    list << codeItem(QStringLiteral("ZuziZozoInput2"), QStringLiteral("寄信人邮编"),
                     senderCodeBoxes(type), kSenderDigitPoints);

    Item hidden = textItem(QStringLiteral("TxtClientAdd"), QStringLiteral("备用地址"), 20, 60,
                           recipientWidth, 12, recipientWidth);
    hidden.notVisible = true;
    hidden.notPrint = kNoPrint;
    list << hidden;

    Item typeList = textItem(QStringLiteral("CmbSelBank"), QStringLiteral("信封类型"),
                             std::round(w * 0.35), 3, 45, 10.5, 45);
    typeList.notPrint = kNoPrint;
    list << typeList;

    Item guide =
        textItem(QStringLiteral("Command4"), QStringLiteral("使用向导"), 4, h - 12, 40, 9, 40);
    guide.notPrint = kNoPrint;
    guide.h = 26;
    list << guide;
    list << phoneItem(type, true);
    return list;
}

} // namespace StandardEnvelopes
