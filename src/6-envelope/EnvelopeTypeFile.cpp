/*
 * Converts an envelope type to JSON bytes and back, in memory or through a file. Writing picks the
 * lowest version that can hold the items. Reading works from the outside in, through size, syntax,
 * format name, version, page values and picture to the items, and stops at the first failure with
 * the reason in Read::error. Read::content may be partly filled by then, so test ok() before using
 * it. The small field readers share one pattern: they set *out on success and *error otherwise.
 */
#include "6-envelope/EnvelopeTypeFile.h"

#include "6-envelope/EnvelopeControls.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace EnvelopeTypeFile {

namespace {
const QString kForeign = QStringLiteral("这不是信封类型文件（可能是别的程序的文件）。");

QString damaged(const QString& what)
{
    return QStringLiteral("信封类型文件已损坏：%1").arg(what);
}

// A number of the file, kept only when finite and within [low, high].
bool number(const QJsonObject& o, const char* key, double low, double high, double* out,
            QString* error)
{
    // A missing key gives an undefined value, which fails isDouble, so absent and wrongly typed
    // numbers are refused alike. Both limits are themselves allowed: for 50 to 500, 50 passes and
    // 49.9 does not.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low ||
        v.toDouble() > high) {
        *error = damaged(
            QStringLiteral("“%1”不是%2到%3之间的数。").arg(QLatin1String(key)).arg(low).arg(high));
        return false;
    }
    *out = v.toDouble();
    return true;
}

bool textField(const QJsonObject& o, const char* key, QString* out, QString* error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // The length counts UTF-16 code units, and exactly kMaxTextLength still passes.
    if (!v.isString() || v.toString().size() > kMaxTextLength) {
        *error = damaged(QStringLiteral("“%1”不是文字或太长。").arg(QLatin1String(key)));
        return false;
    }
    *out = v.toString();
    return true;
}

bool flag(const QJsonObject& o, const char* key, bool* out, QString* error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool()) {
        *error = damaged(QStringLiteral("“%1”不是是或否。").arg(QLatin1String(key)));
        return false;
    }
    *out = v.toBool();
    return true;
}

// True for what version 1 has no place for; one such item raises the whole file to version 2.
bool needsVersion2(const LayoutItem& item)
{
    return item.bold || EnvelopeControls::isPrintOnly(item.fieldName);
}

QJsonObject itemObject(const LayoutItem& item, int version)
{
    // "printed" and "onForm" are plain booleans, while LayoutItem keeps the text notPrint and the
    // negated notVisible; readItem converts them back. The two arrays are positional, so their
    // order must match the pointer tables in readItem.
    QJsonObject o{
        {QStringLiteral("field"), item.fieldName},
        {QStringLiteral("caption"), item.caption},
        {QStringLiteral("printed"), item.isPrinted()},
        {QStringLiteral("onForm"), !item.notVisible},
        {QStringLiteral("xMm"), item.printX},
        {QStringLiteral("yMm"), item.printY},
        {QStringLiteral("font"), item.fontName},
        {QStringLiteral("sizePt"), item.fontSize},
        {QStringLiteral("wrap"), item.printWrap},
        {QStringLiteral("pitchMm"), item.printPitch},
        {QStringLiteral("boxes"), item.lenSize},
        {QStringLiteral("screen"), QJsonArray{item.fieldX, item.fieldY, item.fieldW, item.fieldH}},
        {QStringLiteral("colours"),
         QJsonArray{double(item.foreColor), double(item.backColor), double(item.styleColor)}},
    };
    if (version >= 2)
        o.insert(QStringLiteral("bold"), item.bold);
    return o;
}

bool readItem(const QJsonValue& value, int version, LayoutItem* item, QString* error)
{
    if (!value.isObject()) {
        *error = damaged(QStringLiteral("项目不是对象。"));
        return false;
    }
    const QJsonObject o = value.toObject();
    // Held in locals because LayoutItem stores these three in another form; they are converted
    // further down.
    bool printed = false, onForm = false;
    double boxes = 0;
    // The chain stops at the first bad field, so *error names that one. The item can be half
    // filled when this returns false, and read does not keep it.
    if (!textField(o, "field", &item->fieldName, error) ||
        !textField(o, "caption", &item->caption, error) ||
        !textField(o, "font", &item->fontName, error) || !flag(o, "printed", &printed, error) ||
        !flag(o, "onForm", &onForm, error) || !number(o, "xMm", -500, 500, &item->printX, error) ||
        !number(o, "yMm", -500, 500, &item->printY, error) ||
        !number(o, "sizePt", 4, 72, &item->fontSize, error) ||
        !number(o, "wrap", 0, 1000, &item->printWrap, error) ||
        !number(o, "pitchMm", -50, 50, &item->printPitch, error) ||
        !number(o, "boxes", 0, 20, &boxes, error) ||
        (version >= 2 && !flag(o, "bold", &item->bold, error)))
        return false;
    if (!EnvelopeControls::kindOf(item->fieldName)) {
        *error = damaged(QStringLiteral("信封上没有“%1”这个项目。").arg(item->fieldName.left(40)));
        return false;
    }
    if (EnvelopeControls::isFixedText(item->fieldName) && item->caption.trimmed().isEmpty()) {
        *error = damaged(QStringLiteral("固定文字是空的。"));
        return false;
    }
    // A date item's caption is its format, so it has to be one of the known ones.
    if (EnvelopeControls::isPrintDate(item->fieldName) &&
        !EnvelopeControls::printDateFormats().contains(item->caption)) {
        *error = damaged(QStringLiteral("日期格式“%1”不对。").arg(item->caption.left(40)));
        return false;
    }
    item->notPrint = printed ? QStringLiteral("打印") : QStringLiteral("不打印");
    item->notVisible = !onForm;
    item->lenSize = int(boxes);
    const QJsonArray screen = o.value(QStringLiteral("screen")).toArray();
    const QJsonArray colours = o.value(QStringLiteral("colours")).toArray();
    if (screen.size() != 4 || colours.size() != 3) {
        *error = damaged(QStringLiteral("项目的屏幕位置或颜色不完整。"));
        return false;
    }
    double* places[] = {&item->fieldX, &item->fieldY, &item->fieldW, &item->fieldH};
    for (int i = 0; i < 4; ++i) {
        // With NAN as the default, an entry that is not a number fails the finite check instead of
        // passing as 0.
        const double v = screen.at(i).toDouble(NAN);
        if (!std::isfinite(v) || std::abs(v) > 5000) {
            *error = damaged(QStringLiteral("项目的屏幕位置不对。"));
            return false;
        }
        *places[i] = v;
    }
    qint64* tints[] = {&item->foreColor, &item->backColor, &item->styleColor};
    for (int i = 0; i < 3; ++i) {
        const double v = colours.at(i).toDouble(NAN);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too. A
        // colour is a whole number from 0 to 16777215: 255 passes, 255.5 and -1 do not.
        if (!(v >= 0 && v <= 0xFFFFFF) || v != std::floor(v)) {
            *error = damaged(QStringLiteral("项目的颜色不对。"));
            return false;
        }
        *tints[i] = qint64(v);
    }
    return true;
}
} // namespace

QByteArray write(const Content& content)
{
    // One bold item among ten makes the file version 2, and all ten then carry the "bold" key,
    // which readItem requires from that version on.
    const int version =
        std::any_of(content.items.cbegin(), content.items.cend(), needsVersion2) ? kVersion : 1;
    QJsonArray items;
    for (const LayoutItem& item : content.items)
        items.append(itemObject(item, version));
    QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), version},
        {QStringLiteral("name"), content.name},
        {QStringLiteral("widthMm"), content.widthMm},
        {QStringLiteral("heightMm"), content.heightMm},
        {QStringLiteral("feed"), content.feed},
        {QStringLiteral("picture"),
         content.picture.isEmpty() ? QJsonValue()
                                   : QJsonValue(QString::fromLatin1(content.picture.toBase64()))},
        {QStringLiteral("items"), items},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Read read(const QByteArray& bytes)
{
    Read r;
    // The limit is 48 * 1024 * 1024 = 50331648 bytes, tested before the parser builds anything.
    if (bytes.size() > kMaxFileBytes) {
        r.error = QStringLiteral("信封类型文件太大（最多48 MB）。");
        return r;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        // Bytes that start with a brace look like a cut or altered type file and are called
        // damaged; other bytes are called foreign.
        r.error = bytes.trimmed().startsWith('{') ? damaged(QStringLiteral("不是完整的JSON。"))
                                                  : kForeign;
        return r;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat) {
        r.error = kForeign;
        return r;
    }
    // A version that is missing or not a whole number becomes -1 and is refused with the same
    // words as a newer one.
    const int version = root.value(QStringLiteral("version")).toInt(-1);
    if (version != 1 && version != kVersion) {
        r.error = QStringLiteral("这个信封类型文件是较新版本的程序导出的，请先升级本程序。");
        return r;
    }
    Content& c = r.content;
    double feed = 0;
    if (!textField(root, "name", &c.name, &r.error) ||
        !number(root, "widthMm", 50, 500, &c.widthMm, &r.error) ||
        !number(root, "heightMm", 50, 500, &c.heightMm, &r.error) ||
        !number(root, "feed", 1, 2, &feed, &r.error))
        return r;
    c.feed = int(feed);
    // number lets fractions through: 1.5 becomes 1 here, differs from the value read and is
    // refused.
    if (c.feed != feed) {
        r.error = damaged(QStringLiteral("进纸方向不对。"));
        return r;
    }
    // The key must be present. write puts null for no picture, whereas a missing key is undefined,
    // not null, and ends in the refusal below.
    const QJsonValue picture = root.value(QStringLiteral("picture"));
    if (picture.isString()) {
        // By default Qt skips invalid base64 characters and would hand back altered picture bytes;
        // this option makes it fail instead.
        const auto decoded = QByteArray::fromBase64Encoding(
            picture.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty()) {
            r.error = damaged(QStringLiteral("图片数据不完整。"));
            return r;
        }
        c.picture = decoded.decoded;
    } else if (!picture.isNull()) {
        r.error = damaged(QStringLiteral("图片数据不对。"));
        return r;
    }
    const QJsonValue items = root.value(QStringLiteral("items"));
    if (!items.isArray() || items.toArray().isEmpty() || items.toArray().size() > kMaxItems) {
        r.error = damaged(QStringLiteral("项目表不对（1到%1个项目）。").arg(kMaxItems));
        return r;
    }
    for (const QJsonValue& value : items.toArray()) {
        LayoutItem item;
        if (!readItem(value, version, &item, &r.error))
            return r;
        // A field name may occur once per type. Comparing with the earlier items stays cheap
        // because kMaxItems limits it to 64 * 63 / 2 = 2016 comparisons.
        for (const LayoutItem& earlier : std::as_const(c.items))
            if (earlier.fieldName == item.fieldName) {
                r.error = damaged(QStringLiteral("项目“%1”出现了两次。").arg(item.fieldName));
                return r;
            }
        c.items.append(item);
    }
    return r;
}

Read readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Read r;
        r.error = QStringLiteral("无法打开文件：") + path;
        return r;
    }
    if (file.size() > kMaxFileBytes) {
        Read r;
        r.error = QStringLiteral("信封类型文件太大（最多48 MB）。");
        return r;
    }
    return read(file.readAll());
}

bool writeFile(const QString& path, const Content& content, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // export leaves an earlier file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(write(content)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace EnvelopeTypeFile
