#pragma once

#include "6-envelope/LayoutItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// 导出类型 / 导入类型: one envelope type as one file, UTF-8 JSON with the
// layout in millimetres and the picture inside (base64); the format is
// described in docs/envelope-type-file.md. The reader takes a file from
// another office: it is bounded before it parses (size) and checks every
// value it keeps (names of the form's controls, finite numbers in range,
// text lengths); anything else refuses the whole file with a Chinese reason.
// Qt Core only, so the fuzz target builds it alone.
namespace EnvelopeTypeFile {

inline const QString kFormat = QStringLiteral("qel-envelope-type");
// Version 2 adds "bold" to every item, fixed texts and the date of printing;
// a type with none of them is written as version 1, which earlier programs
// read. Both are read (a version 1 item is not bold).
constexpr int kVersion = 2;
constexpr qint64 kMaxFileBytes = 48LL << 20; // a 32 MB picture in base64, and the layout
constexpr int kMaxItems = 64;
constexpr int kMaxTextLength = 200;

struct Content
{
    QString name;
    double widthMm = 0;
    double heightMm = 0;
    int feed = 1;       // FBillFangXiang: 1 横向打印, 2 纵向打印
    QByteArray picture; // PNG or JPEG bytes, empty for none
    QList<LayoutItem> items;
};

struct Read
{
    Content content;
    QString error; // empty when read
    bool ok() const { return error.isEmpty(); }
};

QByteArray write(const Content& content);
Read read(const QByteArray& bytes);
// The same from a file, its size checked before it is read.
Read readFile(const QString& path);
bool writeFile(const QString& path, const Content& content, QString* error);

} // namespace EnvelopeTypeFile
