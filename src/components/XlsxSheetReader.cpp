/*
 * Reads the first worksheet of an .xlsx file into rows of text. The file is a zip package of XML
 * parts: the workbook and its relations lead to the sheet, the shared strings and cell styles are
 * loaded into lists, and the sheet is then streamed cell by cell, looking up both lists by index.
 * Rows without any text are dropped, so a second list gives each kept row's number in the sheet.
 * On failure both lists are empty and *error holds a message.
 */
#include "components/XlsxSheetReader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <unzip.h>

namespace XlsxSheetReader {

namespace {
// A part larger than this is no address list but a damaged or hostile file.
constexpr quint64 kMaxPartBytes = 512ull * 1024 * 1024;

const QString kNotReadable = QStringLiteral("不是可以读取的 Excel (.xlsx) 文件。");

// The parts of the zip package by name.
class Package
{
public:
    // unzOpen64 gives null when the file cannot be opened as a zip, so isOpen() must be asked
    // before part() is used.
    explicit Package(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    // Each object closes its handle on destruction; a copy would close it twice.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // False when the part is missing or cannot be unpacked.
    bool part(const QString& name, QByteArray* bytes)
    {
        // Cleared first, so an optional part that is missing leaves an empty array and its caller
        // can ignore the result.
        bytes->clear();
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > kMaxPartBytes || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        bytes->reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            bytes->append(buffer, n);
            // The size stated in the zip directory was checked above; this counts the bytes really
            // unpacked, which may differ.
            if (quint64(bytes->size()) > kMaxPartBytes)
                break;
        }
        // A CRC error shows up on closing.
        const bool ok = unzCloseCurrentFile(m_zip) == UNZ_OK && n == 0;
        return ok && quint64(bytes->size()) <= kMaxPartBytes;
    }

private:
    unzFile m_zip;
};

// The text of a string item (<si> or <is>) the reader stands on: plain or
// rich-text runs, without the phonetic guides (<rPh>) of East Asian text.
QString stringItem(QXmlStreamReader& xml)
{
    QString text;
    // Copied, because name() changes as the reader moves on. The loop ends at the matching end
    // tag, so the caller continues right behind the item.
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

QStringList sharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // Every <si> adds one entry, even an empty one, because cells refer to these strings by
        // position.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << stringItem(xml);
    }
    return strings;
}

// The target of the workbook's first sheet, as a part name ("xl/worksheets/sheet1.xml").
QString firstSheetPart(const QByteArray& workbook, const QByteArray& relations)
{
    QString relationId;
    QXmlStreamReader book(workbook);
    while (!book.atEnd() && relationId.isEmpty()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet"))
            for (const QXmlStreamAttribute& a : book.attributes())
                if (a.name() == QLatin1String("id"))
                    relationId = a.value().toString();
    }
    QXmlStreamReader rels(relations);
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") &&
            rels.attributes().value(QLatin1String("Id")) == relationId) {
            const QString target = rels.attributes().value(QLatin1String("Target")).toString();
            // A target with a leading slash counts from the package root, any other from xl/:
            // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
            return target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                       : QStringLiteral("xl/") + target;
        }
    }
    // Used when no relation matches, for instance because the relations part is absent.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

bool isDateFormat(int id, const QString& code)
{
    // These built-in formats are known by id alone, as the file need not spell out a code for
    // them.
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
    // 'm' is not tested because it also stands for minutes: "h:mm" is no date, "yyyy-mm" is one
    // through its y. In [Red]0.00 the d lies within brackets and was left out above.
    return bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
}

// For each cell style (the s attribute of a cell): whether it shows a date.
QList<bool> dateStyles(const QByteArray& styles)
{
    QHash<int, QString> codes;
    QList<bool> dates;
    QXmlStreamReader xml(styles);
    // The styles part also has <xf> elements under cellStyleXfs. Only those in cellXfs count,
    // because a cell's s attribute is a position in that list.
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
                // One pass is enough, since the custom formats stand before cellXfs in the styles
                // part.
                dates << isDateFormat(id, codes.value(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return dates;
}

// "BC12" -> 54 (from 0); -1 when the reference has no column letters.
int columnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        // Letters count from 1, not 0, so that AA differs from A. For BC: B gives 2, then 2 * 26 +
        // 3 = 55, and the final minus 1 gives 54.
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

QString numberText(const QString& value, bool date)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is no number passes through unchanged, and so does the empty value of a cell that
    // has only a style.
    if (!ok)
        return value;
    if (date)
        return QDate(1899, 12, 30).addDays(qint64(number)).toString(QStringLiteral("yyyy-MM-dd"));
    // 'g' with 15 digits writes 200433 and 13912345678 as they were typed.
    return QString::number(number, 'g', 15);
}
} // namespace

bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error)
{
    rows->clear();
    lines->clear();
    Package package(path);
    // Only the workbook and the sheet must be there. Without relations the usual sheet name is
    // tried, without shared strings those cells read as empty, and without styles no number is
    // taken for a date.
    QByteArray workbook, relations, sheet, strings, styles;
    if (!package.isOpen() || !package.part(QStringLiteral("xl/workbook.xml"), &workbook)) {
        *error = kNotReadable;
        return false;
    }
    package.part(QStringLiteral("xl/_rels/workbook.xml.rels"), &relations);
    if (!package.part(firstSheetPart(workbook, relations), &sheet)) {
        *error = QStringLiteral("读不到文件中的第一张工作表。");
        return false;
    }
    package.part(QStringLiteral("xl/sharedStrings.xml"), &strings);
    package.part(QStringLiteral("xl/styles.xml"), &styles);
    const QStringList shared = sharedStrings(strings);
    const QList<bool> dates = dateStyles(styles);

    QXmlStreamReader xml(sheet);
    int width = 0;
    int nextLine = 1;
    QStringList row;
    int line = 0;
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
            // A cell without a reference goes right behind the last one filled in this row.
            if (column < 0)
                column = int(row.size());
            const QStringView type = a.value(QLatin1String("t"));
            // A missing s attribute converts to 0, which selects the first cell style.
            const bool date = dates.value(a.value(QLatin1String("s")).toInt(), false);
            QString value;
            QString text;
            // Each branch has to consume its child element up to the end tag; then the loop stops
            // at the end of this cell and not inside it.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    text = stringItem(xml);
                else
                    xml.skipCurrentElement();
            }
            // Type s holds an index into the shared strings, str a formula's text and e an error
            // text such as #N/A. An inlineStr cell keeps the text read from <is>; the rest are
            // treated as numbers.
            if (type == QLatin1String("s"))
                text = shared.value(value.toInt());
            else if (type == QLatin1String("b"))
                text =
                    value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (type == QLatin1String("str") || type == QLatin1String("e"))
                text = value;
            else if (type != QLatin1String("inlineStr"))
                text = numberText(value, date);
            // The sheet may leave out empty cells: if C1 follows A1, column 1 is filled with an
            // empty string first.
            while (row.size() <= column)
                row << QString();
            row[column] = text;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            if (std::any_of(row.cbegin(), row.cend(),
                            [](const QString& t) { return !t.isEmpty(); })) {
                // Only kept rows widen the result, so a dropped row with styled but empty cells
                // adds no columns.
                width = qMax(width, int(row.size()));
                rows->append(row);
                lines->append(line);
            }
        }
    }
    if (xml.hasError()) {
        // Rows read before the XML broke off are discarded, so the caller never gets part of a
        // sheet.
        rows->clear();
        lines->clear();
        *error = kNotReadable;
        return false;
    }
    // The final width is known only after the last row, so shorter rows are padded here to equal
    // length.
    for (QStringList& r : *rows)
        while (r.size() < width)
            r << QString();
    return true;
}

} // namespace XlsxSheetReader
