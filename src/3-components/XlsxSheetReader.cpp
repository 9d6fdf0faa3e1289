/*
 * Turns the first sheet of a zipped XML workbook into rows of text, with row numbers and the
 * reasons why some rows are refused. The workbook part yields a relationship id and the
 * relationships part turns it into the sheet's path; shared strings and styles are loaded before
 * the sheet, whose cells refer to them by position. Package opens a part, PartDevice unpacks it
 * block by block through XmlGuard, and a parse function pulls tokens from the XML reader on top.
 * They share one Reading, which adds up bytes across parts and keeps the first failure, preferred
 * over the general message when reading ends.
 */
#include "3-components/XlsxSheetReader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <unzip.h>

namespace XlsxSheetReader {

namespace {
using namespace SheetLimits;

const QString kNotReadable = QStringLiteral("不是可以读取的 Excel (.xlsx) 文件。");
// Upper bound in bytes for one unpacking call, so cancellation, time and size are checked again at
// least this often.
constexpr int kChunk = 1 << 16;
constexpr int kMaxColumnLetters = 3; // XFD, the last column of Excel
constexpr int kLastColumn = 16384;
// Excel's serial days of 1900-01-01 and 9999-12-31.
constexpr double kFirstDate = 1;
constexpr double kLastDate = 2958465;

// What one reading of a package has come to: the bytes unpacked so far, where
// it stands (for messages), and why it stopped.
struct Reading
{
    // Not owned. It must be set before a part is read, because PartDevice and the parse functions
    // dereference it; read() points it at the caller's budget or at a local one.
    Budget* budget = nullptr;
    // Runs on from part to part and is not reset, so the byte limit holds for the parts read
    // together, not for one alone.
    qint64 unpacked = 0;
    QString part;  // "工作表 xl/worksheets/sheet1.xml"
    QString where; // "第 3 行"
    QString failure;

    void stop(const QString& message)
    {
        // A parse function may go on for a few steps after a read has failed and meet a limit of
        // its own. The first message stays because it is nearest to the cause.
        if (failure.isEmpty())
            failure = message;
    }
    void exceeded(const QString& limit) { stop(SheetLimits::exceeded(part, where, limit)); }
    void broken(const QString& reason) { stop(SheetLimits::broken(part, where, reason)); }
};

// Watches the XML as it is unpacked, before the XML reader sees it: a document
// type definition, an element with too many attributes or too long a tag, and
// a text run longer than any cell can be end the reading early. In a sheet it
// follows the <row> tags itself, since the XML reader is a block behind.
class XmlGuard
{
public:
    // Keeps a reference to the reading, which must outlive the guard. With sheet false the row
    // tags are not followed and the place in messages is left to the parse function.
    XmlGuard(Reading& reading, bool sheet) : m_reading(reading), m_sheet(sheet) {}
    // Returns false once the failure is recorded in the reading. Blocks must be passed in order
    // and without gaps, since a tag, a number or an end mark may be split between two of them.
    bool pass(const char* data, qint64 size);

private:
    enum class State
    {
        Text,
        Tag,
        Comment,
        CData
    };
    bool stop(const QString& limit, bool exceeded = true);
    void tagByte(char b);

    Reading& m_reading;
    bool m_sheet;
    State m_state = State::Text;
    char m_quote = 0;
    qint64 m_tagBytes = 0;
    int m_attributes = 0;
    qint64 m_run = 0;
    // The two bytes before the current one, older first. They survive from one block to the next,
    // so three-byte end marks and the r attribute are found across a block boundary.
    char m_last[2] = {0, 0};
    // The row tag being read: its name so far, its r="..." value.
    QByteArray m_name;
    bool m_rowTag = false;
    bool m_inR = false;
    qint64 m_r = 0;
    qint64 m_row = 0; // the last row begun
};

bool XmlGuard::stop(const QString& limit, bool exceeded)
{
    if (m_sheet) {
        // A row tag still being read has not reached m_row yet, so its own number is used. With
        // m_row at 6, stopping inside a row tag with r="9" reports row 9, and inside one without
        // r, row 7.
        const qint64 row = m_rowTag ? (m_r > 0 ? m_r : m_row + 1) : m_row;
        m_reading.where = rowText(row);
    }
    if (exceeded)
        m_reading.exceeded(limit);
    else
        m_reading.broken(limit);
    return false;
}

// Follows the name and the r attribute of a <row> tag.
void XmlGuard::tagByte(char b)
{
    // Collects at most four bytes, enough to tell "row" from longer names: for "row " the blank
    // arrives as byte 4 and ends the name. A longer name never gets its end seen here, so m_rowTag
    // stays false. A closing tag starts with '/', which ends an empty name, so it does not count
    // as a row.
    if (m_tagBytes <= 4) {
        const bool nameEnds =
            b == ' ' || b == '>' || b == '/' || b == '\t' || b == '\n' || b == '\r';
        if (!nameEnds) {
            m_name += b;
            return;
        }
        m_rowTag = m_name == "row";
        // Moves the counter past the test above, so later blanks or slashes in a short tag are not
        // taken for the end of its name again.
        m_tagBytes = 5; // the name is known
    }
    if (!m_rowTag)
        return;
    if (m_inR) {
        // The cap stops the number from overflowing: the last step starts below 2^40, so the
        // result stays far under the 64-bit limit. Further digits are ignored.
        if (b >= '0' && b <= '9' && m_r < (qint64(1) << 40))
            m_r = m_r * 10 + (b - '0');
        else if ((b == '"' || b == '\'') && m_quote != 0)
            m_inR = false; // the closing quote (m_quote is set after this byte)
    } else if (b == '=' && m_last[1] == 'r' && (m_last[0] == ' ' || m_last[0] == '\t')) {
        m_inR = true;
    }
}

bool XmlGuard::pass(const char* data, qint64 size)
{
    // A cell's text in the XML: up to CellChars characters of up to six bytes
    // each (&quot;).
    constexpr qint64 kMaxRun = qint64(CellChars) * 6;
    // Works byte by byte, which suffices because the marks it looks for are single ASCII bytes.
    // Each pass that does not stop ends by shifting m_last, so the cases leave with break and not
    // with continue.
    for (qint64 i = 0; i < size; ++i) {
        const char b = data[i];
        switch (m_state) {
        case State::Text:
            if (b == '<') {
                m_state = State::Tag;
                m_tagBytes = 0;
                m_attributes = 0;
                m_quote = 0;
                // The run is counted afresh from each '<', so a comment or CDATA section that
                // begins here also starts at zero.
                m_run = 0;
                m_name.clear();
                m_rowTag = false;
                m_inR = false;
                m_r = 0;
            } else if (++m_run > kMaxRun) {
                return stop(cellLimit());
            }
            break;
        case State::Tag:
            ++m_tagBytes;
            if (m_tagBytes > TagBytes)
                return stop(QStringLiteral("一个标记超过 %1 MB 的上限").arg(TagBytes >> 20));
            // After "!" the next byte decides: '-' opens a comment, '[' a CDATA section, and
            // anything else is a declaration, which ends the reading. That happens before the XML
            // reader receives the block.
            if (m_tagBytes == 1 && b == '!') {
                m_name += b;
                break;
            }
            if (m_tagBytes == 2 && m_name == "!") {
                if (b == '-')
                    m_state = State::Comment;
                else if (b == '[')
                    m_state = State::CData;
                else
                    return stop(
                        QStringLiteral("含有文档类型定义（DTD）或实体声明，这样的文件不予读取"),
                        false);
                break;
            }
            // Must come before the quote handling below: tagByte tells the opening quote of r from
            // the closing one by whether m_quote is already set.
            if (m_sheet)
                tagByte(b);
            // Inside a quoted value '=' and '>' are plain text. Without this test they would count
            // as an attribute or end the tag too soon.
            if (m_quote) {
                if (b == m_quote)
                    m_quote = 0;
            } else if (b == '"' || b == '\'') {
                m_quote = b;
            } else if (b == '=') {
                if (++m_attributes > Attributes)
                    return stop(
                        QStringLiteral("一个元素的属性超过 %1 个的上限").arg(figure(Attributes)));
            } else if (b == '>') {
                // The row number is taken over only when the tag ends. Without a usable r the row
                // follows the last one: m_row 4 becomes 5.
                m_state = State::Text;
                if (m_rowTag)
                    m_row = m_r > 0 ? m_r : m_row + 1;
            }
            break;
        case State::Comment:
        case State::CData:
            if (++m_run > kMaxRun)
                return stop(cellLimit());
            // Ends on "-->" for a comment and "]]>" for CDATA: the current byte is '>' and the two
            // before it are equal and of the right kind.
            if (b == '>' && m_last[1] == (m_state == State::Comment ? '-' : ']') &&
                m_last[0] == m_last[1]) {
                m_state = State::Text;
                m_run = 0;
            }
            break;
        }
        m_last[0] = m_last[1];
        m_last[1] = b;
    }
    return true;
}

// One part of the package, unpacked as the XML reader asks for more, so a
// sheet of a million rows never sits in memory as a whole.
class PartDevice : public QIODevice
{
public:
    // The guard decides from the part's label whether it watches a sheet, so Package::read must
    // set reading.part before it makes the device, and the prefix here must match the one used
    // there.
    PartDevice(unzFile zip, Reading& reading, qint64 declaredSize)
        : m_zip(zip), m_reading(reading),
          m_guard(reading, reading.part.startsWith(QStringLiteral("工作表"))),
          m_declared(declaredSize)
    {
        open(QIODevice::ReadOnly);
    }
    // The data can only be read forward; Qt must not expect to seek in it or to know its size.
    bool isSequential() const override { return true; }
    // Lets Package::read tell a broken-off read from the ordinary end of the data, which the XML
    // reader alone may not show.
    bool failed() const { return m_failed; }

protected:
    // Checks cancellation and time before unpacking, then size and content after it. The block is
    // already in the caller's buffer when the guard sees it, but a return of -1 keeps the XML
    // reader from using it.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        Budget& budget = *m_reading.budget;
        if (budget.cancelled()) {
            m_reading.stop(SheetLimits::cancelled());
            return fail();
        }
        if (!budget.timeLeft()) {
            m_reading.exceeded(timeLimit());
            return fail();
        }
        const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, kChunk)));
        // A negative count is an unpacking error. No message is recorded, so read() falls back to
        // its general one.
        if (n < 0)
            return fail();
        m_reading.unpacked += n;
        m_read += n;
        if (m_reading.unpacked > Bytes) {
            m_reading.exceeded(QStringLiteral("解压后") + bytesLimit());
            return fail();
        }
        if (!m_guard.pass(data, n))
            return fail();
        // Measured against the size the zip entry declares, which serves for progress only; the
        // limit above goes by the bytes really unpacked.
        budget.progress(m_read, m_declared);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 fail()
    {
        m_failed = true;
        return -1;
    }

    unzFile m_zip;
    Reading& m_reading;
    XmlGuard m_guard;
    qint64 m_declared;
    qint64 m_read = 0;
    bool m_failed = false;
};

// The parts of the zip package by name.
class Package
{
public:
    // Opening may fail and leave a null handle, so isOpen() has to be asked before read(). The
    // reading is held by reference and must outlive the package.
    Package(const QString& path, Reading& reading)
        : m_zip(unzOpen64(QFile::encodeName(path).constData())), m_reading(reading)
    {
    }
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    // The destructor closes the handle, so a copy would close it twice.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    enum class Part
    {
        Missing,
        Read,
        Damaged // cannot be unpacked, fails its checksum, is no well-formed XML, or meets a limit
    };
    // Unpacks and parses one part. Only one can be open in the zip handle at a time, so parse must
    // not call read() again. What parse collected before a failure stays in its targets, and the
    // result has to be checked before they are used.
    Part read(const QString& name, const std::function<void(QXmlStreamReader&)>& parse)
    {
        // The 1 asks for a case-sensitive match. A missing part returns before the reading is
        // touched, so an optional part leaves no trace in the messages.
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return Part::Missing;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(m_zip) != UNZ_OK)
            return Part::Damaged;
        // The label is not only for messages: its prefix also switches on the row tracking in
        // XmlGuard.
        m_reading.part = name.contains(QLatin1String("worksheets/"))
                             ? QStringLiteral("工作表 ") + name
                             : QStringLiteral("文件部分 ") + name;
        m_reading.where.clear();
        bool ok = false;
        {
            // The inner block destroys the XML reader and the device before the entry they read
            // from is closed. The close stands first in the return below, so it happens even when
            // the parse failed.
            PartDevice device(m_zip, m_reading, qint64(info.uncompressed_size));
            QXmlStreamReader xml(&device);
            parse(xml);
            ok = !xml.hasError() && !device.failed() && m_reading.failure.isEmpty();
        }
        // A checksum error shows up on closing (when the part was read to its end).
        return unzCloseCurrentFile(m_zip) == UNZ_OK && ok ? Part::Read : Part::Damaged;
    }

private:
    unzFile m_zip;
    Reading& m_reading;
};

// Ends the parse of a part with the reading's failure.
void stop(QXmlStreamReader& xml)
{
    // Raising an error makes atEnd() true, which ends the loops, and hasError() true, which makes
    // the part Damaged. The text is not shown; the reason must already be in the reading.
    xml.raiseError(QStringLiteral("stopped"));
}

// The text of a string item (<si> or <is>) the reader stands on: plain or
// rich-text runs, without the phonetic guides (<rPh>) of East Asian text.
// False when it is longer than a cell may be.
bool stringItem(QXmlStreamReader& xml, QString* text)
{
    text->clear();
    // A copy, because name() is only a view that the next readNext() replaces.
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Counts depth, so text elements inside a phonetic guide are passed over while the
            // runs around it are joined: runs "AB" and "CD" with a guide between them give "ABCD".
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                *text += xml.readElementText();
            // Tested after each piece, so an item of many short runs stops soon after passing the
            // limit. The reader is then left inside the item.
            if (text->size() > CellChars)
                return false;
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return true;
}

void readSharedStrings(QXmlStreamReader& xml, Reading& reading, QStringList* strings)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            // Set before the checks below, because their messages take the place from it.
            reading.where = QStringLiteral("第 %1 个字符串").arg(figure(strings->size() + 1));
            if (strings->size() >= SharedStrings) {
                reading.exceeded(
                    QStringLiteral("共享字符串超过 %1 个的上限").arg(figure(SharedStrings)));
                return stop(xml);
            }
            QString text;
            if (!stringItem(xml, &text)) {
                reading.exceeded(cellLimit());
                return stop(xml);
            }
            // Text is charged to the budget here, once per string; readRows does not charge it
            // again for cells that use it.
            if (!reading.budget->takeText(text.size())) {
                reading.exceeded(textLimit());
                return stop(xml);
            }
            // Empty strings are kept too, since cells name a string by its position and a gap
            // would shift those after it.
            strings->append(text);
        }
    }
}

// The relationship id of the workbook's first sheet.
void readFirstSheetId(QXmlStreamReader& xml, QString* relationId)
{
    // Stops at the first sheet that has an id, so the rest of the part goes unread. name() leaves
    // out the namespace prefix, so "r:id" matches while "sheetId" does not.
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
    // Without a match the target keeps what the caller put there, which is the default sheet path.
    // A target with a leading slash counts from the package root, and zip names carry no such
    // slash.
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
    // These built-in date formats are known by number, as a workbook need not spell out their
    // code.
    if ((id >= 14 && id <= 17) || id == 22)
        return true;
    if (code.isEmpty())
        return false;
    // Quoted literals and [colour]/[$-locale] parts say nothing of dates.
    QString bare;
    bool quoted = false;
    int bracket = 0;
    // "[Red]0.00" leaves "0.00" and is no date, although "Red" holds a d; "[$-409]yyyy-mm" leaves
    // "yyyy-mm" and is one.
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
    // The letter m alone does not decide, since it stands for minutes as well as months: "mm:ss"
    // stays a number.
    return bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
}

// For each cell style (the s attribute of a cell): whether it shows a date.
void readDateStyles(QXmlStreamReader& xml, Reading& reading, QList<bool>* dates)
{
    // Filled from the number formats, which come before the cell formats in the part, so a code is
    // known when a cell format asks for it.
    QHash<int, QString> codes;
    bool inCellXfs = false;
    int entries = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const bool numFmt = xml.name() == QLatin1String("numFmt");
            // xf elements also occur in the list of named styles. Only those inside cellXfs are
            // counted by a cell's s attribute, so taking others would shift the positions.
            const bool xf = inCellXfs && xml.name() == QLatin1String("xf");
            if ((numFmt || xf) && ++entries > Styles) {
                reading.exceeded(QStringLiteral("样式超过 %1 个的上限").arg(figure(Styles)));
                return stop(xml);
            }
            if (numFmt)
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (xf) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // One entry for each cell format in order, whether a date or not. An id without a
                // code yields an empty string and is then judged by its number alone.
                dates->append(isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
}

// "BC12" -> 54 (from 0); -1 when the reference has no column letters, -2 when
// its letters name a column past XFD.
int columnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        // Refusing a fourth letter also keeps the number small: "ZZZ" is 18278, so no overflow is
        // possible.
        if (++letters > kMaxColumnLetters)
            return -2;
        // Letters count from 1, not 0, as there is no zero digit: "BC" gives 2, then 2 * 26 + 3 =
        // 55, returned as 54.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    if (letters == 0)
        return -1;
    return column > kLastColumn ? -2 : column - 1;
}

// The inverse of columnOf, for messages. 54 becomes c = 55, giving C, then c = 54 / 26 = 2, giving
// B, then c = 0: "BC".
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

// The number as the cell shows it; empty with `problem` set when it is no
// number, or a date out of the calendar.
QString numberText(const QString& value, bool date, QString* problem)
{
    // A cell may have a style and no value; that is an empty cell and no problem.
    if (value.isEmpty())
        return value;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        *problem = QStringLiteral("的数值“%1”无效").arg(value.left(20));
        return {};
    }
    if (date) {
        // The upper bound is one past the last day, so a time on that day, such as 2958465.75,
        // still passes.
        if (number < kFirstDate || number >= kLastDate + 1) {
            *problem = QStringLiteral("的日期超出范围（%1）").arg(value.left(20));
            return {};
        }
        // The fraction is the time of day and is dropped: 45292.5 gives 2024-01-01.
        return QDate(1899, 12, 30).addDays(qint64(number)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // 'g' with 15 digits writes 200433 and 13912345678 as they were typed.
    return QString::number(number, 'g', 15);
}

// A shared-string number: digits only, naming a string of the table.
bool sharedIndex(const QString& value, qsizetype count, qsizetype* index)
{
    // Ten digits always fit into 64 bits, so the conversion below cannot overflow. The digit check
    // also refuses signs and blanks.
    if (value.isEmpty() || value.size() > 10)
        return false;
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *index = value.toLongLong();
    return *index < count;
}

// The sheet's rows of text, each with its row number.
void readRows(QXmlStreamReader& xml, Reading& reading, const QStringList& shared,
              const QList<bool>& dates, SheetTable* table)
{
    Budget& budget = *reading.budget;
    // The number a row gets when it has no r of its own: one after the row before it.
    qint64 nextLine = 1;
    qint64 line = 0;
    QStringList row;
    QString problem; // why the row cannot be taken
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            line = nextLine;
            if (!r.isEmpty()) {
                bool ok = false;
                // More than ten characters leave ok false, so an overlong number is refused
                // without being converted.
                line = r.size() <= 10 ? r.toLongLong(&ok) : 0;
                if (!ok || line < 1) {
                    reading.where = rowText(nextLine);
                    reading.broken(QStringLiteral("行号“%1”无效").arg(r.left(20).toString()));
                    return stop(xml);
                }
            }
            // Set before the limits are checked, so their messages name this row.
            reading.where = rowText(line);
            if (line > Rows) {
                reading.exceeded(rowLimit());
                return stop(xml);
            }
            if (!budget.timeLeft()) {
                reading.exceeded(timeLimit());
                return stop(xml);
            }
            nextLine = line + 1;
            row.clear();
            problem.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView reference = a.value(QLatin1String("r"));
            int column = columnOf(reference);
            if (column == -2) {
                reading.broken(
                    QStringLiteral("单元格位置“%1”无效").arg(reference.left(20).toString()));
                return stop(xml);
            }
            if (column < 0)
                column = int(row.size());
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing s reads as 0, the first cell format. A style number outside the list
            // counts as no date.
            const bool date = dates.value(a.value(QLatin1String("s")).toInt(), false);
            QString value;
            QString text;
            bool fits = true;
            // Reads up to the end of the cell, skipping other children such as formulas. The
            // continue statements below therefore leave the reader where the outer loop can go on.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    fits = stringItem(xml, &text) && fits;
                else
                    xml.skipCurrentElement();
            }
            // Comes before the length check, so the check below does not apply to a value in a
            // column that is not imported.
            if (column >= Columns)
                continue; // past the columns an import can use
            if (!fits || value.size() > CellChars) {
                reading.exceeded(cellLimit());
                return stop(xml);
            }
            const QString cell = QStringLiteral("单元格 %1%2 ").arg(columnName(column)).arg(line);
            QString cellProblem;
            if (type == QLatin1String("s")) {
                qsizetype index = 0;
                if (sharedIndex(value, shared.size(), &index))
                    text = shared.at(index);
                else
                    cellProblem = QStringLiteral("的共享字符串编号“%1”无效").arg(value.left(20));
            } else if (type == QLatin1String("b")) {
                text =
                    value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = value;
            } else if (type != QLatin1String("inlineStr")) {
                // Takes cells without a type, which are numbers, and also types not named above;
                // text that is no number then becomes the row's problem.
                text = numberText(value, date, &cellProblem);
            }
            // The first problem in a row is the one reported. Reading goes on, so the row's other
            // cells are still collected.
            if (!cellProblem.isEmpty() && problem.isEmpty())
                problem = cell + cellProblem;
            // Empty cells use no budget and do not lengthen the row, so a row that is still empty
            // at its end had no text. A cell with a problem also leaves here.
            if (text.isEmpty())
                continue;
            if (!budget.takeCell()) {
                reading.exceeded(cellsLimit());
                return stop(xml);
            }
            if (type != QLatin1String("s") && !budget.takeText(text.size())) {
                reading.exceeded(textLimit());
                return stop(xml);
            }
            // Fills skipped columns with empty strings: text for column 3 in a row of one cell
            // makes it four long. Rows can thus differ in length, and a repeated reference
            // overwrites the earlier text.
            while (row.size() <= column)
                row << QString();
            row[column] = text;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            // A row with a problem is kept even without text, so that its refusal has an index to
            // point at.
            if (!row.isEmpty() || !problem.isEmpty()) {
                // The key is the index in table->rows, not the sheet row, so this must come before
                // the append.
                if (!problem.isEmpty())
                    table->refused.insert(int(table->rows.size()), problem);
                table->rows.append(row);
                table->lines.append(int(line));
            }
        }
    }
}
} // namespace

SheetTable read(const QString& path, Budget* budget)
{
    using Part = Package::Part;
    Budget ownBudget;
    Reading reading;
    reading.budget = budget ? budget : &ownBudget;
    SheetTable table;
    // A specific reason from the reading wins; the text passed in is used only when none was
    // recorded.
    auto failed = [&](const QString& otherwise) {
        table.fail(reading.failure.isEmpty() ? otherwise : reading.failure);
        return table;
    };
    Package package(path, reading);
    QString sheetId;
    // isOpen() comes first because Package::read uses the handle directly. Unlike the parts below,
    // the workbook must be present.
    if (!package.isOpen() ||
        package.read(QStringLiteral("xl/workbook.xml"),
                     [&](QXmlStreamReader& xml) { readFirstSheetId(xml, &sheetId); }) != Part::Read)
        return failed(kNotReadable);
    // Used as it stands when the relationships part is missing or does not list the id.
    QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    QStringList shared;
    QList<bool> dates;
    // These parts are optional, so Missing passes and only Damaged ends the reading. The chain
    // stops at the first damaged part; the relationships need sheetId from the step before.
    const bool partsRead =
        package.read(QStringLiteral("xl/_rels/workbook.xml.rels"),
                     [&](QXmlStreamReader& xml) { readTarget(xml, sheetId, &sheetPart); }) !=
            Part::Damaged &&
        package.read(QStringLiteral("xl/sharedStrings.xml"),
                     [&](QXmlStreamReader& xml) { readSharedStrings(xml, reading, &shared); }) !=
            Part::Damaged &&
        package.read(QStringLiteral("xl/styles.xml"), [&](QXmlStreamReader& xml) {
            readDateStyles(xml, reading, &dates);
        }) != Part::Damaged;
    if (!partsRead)
        return failed(kNotReadable);
    const Part sheet = package.read(
        sheetPart, [&](QXmlStreamReader& xml) { readRows(xml, reading, shared, dates, &table); });
    if (sheet != Part::Read)
        return failed(sheet == Part::Missing ? QStringLiteral("读不到文件中的第一张工作表。")
                                             : kNotReadable);
    return table;
}

// Reads with a default budget of its own. *rows and *lines are overwritten even on failure, while
// *error is written only then, so go by the return value. The reasons for refused rows are not
// passed on; the other overload has them.
bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error)
{
    SheetTable table = read(path);
    *rows = std::move(table.rows);
    *lines = std::move(table.lines);
    if (!table.ok())
        *error = table.error;
    return table.ok();
}

} // namespace XlsxSheetReader
