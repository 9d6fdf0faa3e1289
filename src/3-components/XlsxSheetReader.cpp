#include "3-components/XlsxSheetReader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <functional>
#include <unzip.h>

namespace XlsxSheetReader {

namespace {
const QString kNotReadable = QStringLiteral("不是可以读取的 Excel (.xlsx) 文件。");

// One part of the package, unpacked as the XML reader asks for more, so a
// sheet of a million rows never sits in memory as a whole.
class PartDevice : public QIODevice
{
public:
    explicit PartDevice(unzFile zip) : m_zip(zip) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile m_zip;
    bool m_failed = false;
};

// The parts of the zip package by name.
class Package
{
public:
    explicit Package(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    enum class Part
    {
        Missing,
        Read,
        Damaged // cannot be unpacked, fails its checksum, or is no well-formed XML
    };
    Part read(const QString& name, const std::function<void(QXmlStreamReader&)>& parse)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return Part::Missing;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return Part::Damaged;
        bool ok = false;
        {
            PartDevice device(m_zip);
            QXmlStreamReader xml(&device);
            parse(xml);
            ok = !xml.hasError() && !device.failed();
        }
        // A checksum error shows up on closing (when the part was read to its end).
        return unzCloseCurrentFile(m_zip) == UNZ_OK && ok ? Part::Read : Part::Damaged;
    }

private:
    unzFile m_zip;
};

// The text of a string item (<si> or <is>) the reader stands on: plain or
// rich-text runs, without the phonetic guides (<rPh>) of East Asian text.
QString stringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

void readSharedStrings(QXmlStreamReader& xml, QStringList* strings)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings->append(stringItem(xml));
    }
}

// The relationship id of the workbook's first sheet.
void readFirstSheetId(QXmlStreamReader& xml, QString* relationId)
{
    while (!xml.atEnd() && relationId->isEmpty()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    *relationId = a.value().toString();
    }
}

// The part a relationship points at ("worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml").
void readTarget(QXmlStreamReader& xml, const QString& relationId, QString* part)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
            xml.attributes().value(QLatin1String("Id")) == relationId) {
            const QString target = xml.attributes().value(QLatin1String("Target")).toString();
            *part = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                        : QStringLiteral("xl/") + target;
            return;
        }
    }
}

bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return true;
    if (code.isEmpty())
        return false;
    // Quoted literals and [colour]/[$-locale] parts say nothing of dates.
    QString bare;
    bool quoted = false;
    int bracket = 0;
    for (QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            ++bracket;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = qMax(0, bracket - 1);
        else if (!quoted && bracket == 0)
            bare += c.toLower();
    }
    return bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
}

// For each cell style (the s attribute of a cell): whether it shows a date.
void readDateStyles(QXmlStreamReader& xml, QList<bool>* dates)
{
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                dates->append(isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
}

// "BC12" -> 54 (from 0); -1 when the reference has no column letters.
int columnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

QString numberText(const QString& value, bool date)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    if (date)
        return QDate(1899, 12, 30).addDays(qint64(number)).toString(QStringLiteral("yyyy-MM-dd"));
    // 'g' with 15 digits writes 200433 and 13912345678 as they were typed.
    return QString::number(number, 'g', 15);
}

// The sheet's rows of text, each with its row number.
void readRows(QXmlStreamReader& xml, const QStringList& shared, const QList<bool>& dates,
              QList<QStringList>* rows, QList<int>* lines)
{
    int nextLine = 1;
    int line = 0;
    QStringList row;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            line = r > 0 ? r : nextLine;
            nextLine = line + 1;
            row.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            int column = columnOf(a.value(QLatin1String("r")));
            if (column < 0)
                column = int(row.size());
            const QString type = a.value(QLatin1String("t")).toString();
            const bool date = dates.value(a.value(QLatin1String("s")).toInt(), false);
            QString value;
            QString text;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    text = stringItem(xml);
                else
                    xml.skipCurrentElement();
            }
            if (type == QLatin1String("s"))
                text = shared.value(value.toInt());
            else if (type == QLatin1String("b"))
                text =
                    value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (type == QLatin1String("str") || type == QLatin1String("e"))
                text = value;
            else if (type != QLatin1String("inlineStr"))
                text = numberText(value, date);
            while (row.size() <= column)
                row << QString();
            row[column] = text;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            if (std::any_of(row.cbegin(), row.cend(),
                            [](const QString& t) { return !t.isEmpty(); })) {
                rows->append(row);
                lines->append(line);
            }
        }
    }
}
} // namespace

bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error)
{
    using Part = Package::Part;
    rows->clear();
    lines->clear();
    Package package(path);
    QString sheetId;
    if (!package.isOpen() ||
        package.read(QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader& xml) {
            readFirstSheetId(xml, &sheetId);
        }) != Part::Read) {
        *error = kNotReadable;
        return false;
    }
    QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    QStringList shared;
    QList<bool> dates;
    const bool partsRead =
        package.read(QStringLiteral("xl/_rels/workbook.xml.rels"),
                     [&](QXmlStreamReader& xml) { readTarget(xml, sheetId, &sheetPart); }) !=
            Part::Damaged &&
        package.read(QStringLiteral("xl/sharedStrings.xml"),
                     [&](QXmlStreamReader& xml) { readSharedStrings(xml, &shared); }) !=
            Part::Damaged &&
        package.read(QStringLiteral("xl/styles.xml"),
                     [&](QXmlStreamReader& xml) { readDateStyles(xml, &dates); }) != Part::Damaged;
    if (!partsRead) {
        *error = kNotReadable;
        return false;
    }
    const Part sheet = package.read(
        sheetPart, [&](QXmlStreamReader& xml) { readRows(xml, shared, dates, rows, lines); });
    if (sheet != Part::Read) {
        rows->clear();
        lines->clear();
        *error =
            sheet == Part::Missing ? QStringLiteral("读不到文件中的第一张工作表。") : kNotReadable;
        return false;
    }
    int width = 0;
    for (const QStringList& r : std::as_const(*rows))
        width = qMax(width, int(r.size()));
    for (QStringList& r : *rows)
        while (r.size() < width)
            r << QString();
    return true;
}

} // namespace XlsxSheetReader
