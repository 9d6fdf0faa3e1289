/*
 * Builds CSV and .xlsx files, reads them through the import and compares the outcome: the error
 * that refuses the whole file, or the refused rows by row number. craftedFiles_data describes a
 * file as CSV bytes or as a map of package parts, readFile writes it to a temporary folder and
 * calls CsvText or WorkbookReader, and craftedFiles checks the SheetTable that comes back. The
 * helpers join raw XML bytes, so a case can hold content no spreadsheet program would write.
 * Several sizes pass one limit while staying below the others, so the message shows which limit
 * stopped the reading.
 */
#include "3-components/CsvText.h"
#include "3-components/WorkbookReader.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

// Crafted files, each with the exact message the import gives for it: the
// whole file refused (a limit met, a broken structure), or single rows
// refused with their row number and reason while the others are read.
namespace {
using Parts = QMap<QString, QByteArray>;
using Refusals = QMap<int, QString>; // row number -> reason

const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QString kSheet = QStringLiteral("工作表 xl/worksheets/sheet1.xml");
// Takes row 1, so the first record a case adds is row 2 in the messages.
const QByteArray kHeadings = "收信人姓名,地址,邮政编码\r\n";

// The rows go in as they are, broken or not. The XML declaration at the front is 38 bytes long,
// and the "external entity" case cuts it off by that length, so change the two together.
QByteArray sheet(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + kMain + "><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// The text is not escaped: a case can put an entity such as &e; in it, and a plain & or < would
// break the XML.
QByteArray inlineCell(const QByteArray& ref, const QByteArray& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

const QByteArray kHeadingRow = "<row r=\"1\">" + inlineCell("A1", "收信人姓名") +
                               inlineCell("B1", "地址") + inlineCell("C1", "邮政编码") + "</row>";

// Cells refer to these strings by position, counted from 0.
QByteArray sharedStrings(const QList<QByteArray>& strings)
{
    QByteArray xml = "<sst " + kMain + ">";
    for (const QByteArray& s : strings)
        xml += "<si><t>" + s + "</t></si>";
    return xml + "</sst>";
}

// A package whose first sheet is sheet1.xml, plus the given parts.
Parts workbook(const Parts& extra)
{
    // The reader finds the sheet through rId1: the workbook names the id, and the relationship
    // gives the target, relative to xl/. The sheet itself is not among these parts, so a case has
    // to bring its own.
    Parts parts{
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook " + kMain +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"}};
    // Inserting into a QMap replaces an existing key, so a case can also override one of the two
    // parts above.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        parts.insert(it.key(), it.value());
    return parts;
}

bool writeZip(const QString& path, const Parts& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // After the first failure the && chain skips all further zip calls. Level 1 is the fastest
        // deflate level, which matters for parts of many megabytes.
        ok = ok &&
             zipOpenNewFileInZip64(zip, it.key().toUtf8().constData(), nullptr, nullptr, 0, nullptr,
                                   0, nullptr, Z_DEFLATED, 1, 1) == ZIP_OK &&
             zipWriteInFileInZip(zip, it.value().constData(), unsigned(it.value().size())) ==
                 ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok so that the archive is closed even when writing a part failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The full size is reserved first, so a buffer of tens of megabytes is not reallocated while it
// grows.
QByteArray repeated(const QByteArray& unit, qsizetype times)
{
    QByteArray bytes;
    bytes.reserve(unit.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        bytes += unit;
    return bytes;
}

// Rows 2..n+1 of one cell each, from row r="2".
QByteArray rowsOf(const QByteArray& cell, int n)
{
    QByteArray rows;
    // The same cell bytes go into each row, so a reference inside them does not follow the row
    // number.
    for (int i = 2; i < n + 2; ++i)
        rows += "<row r=\"" + QByteArray::number(i) + "\">" + cell + "</row>";
    return rows;
}
} // namespace

class TestImportFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void craftedFiles_data();
    void craftedFiles();
    void rowNumbersAreTheSheetsForCsvAndXlsx();

private:
    // An empty parts map means CSV, anything else an .xlsx package. Returns an empty table if the
    // file cannot be written.
    SheetTable readFile(const QString& name, const QByteArray& csv, const Parts& parts);
    // Shared by all tests and deleted with the test object, so files need different names to exist
    // side by side.
    QTemporaryDir m_dir;
};

SheetTable TestImportFiles::readFile(const QString& name, const QByteArray& csv, const Parts& parts)
{
    const QString path = m_dir.filePath(name);
    if (parts.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
            return {};
        f.close();
        // The encoding is detected from the same bytes that are then parsed, as no case names one
        // itself.
        return CsvText::parse(csv, CsvText::detect(csv));
    }
    if (!writeZip(path, parts))
        return {};
    return WorkbookReader::read(path);
}

void TestImportFiles::craftedFiles_data()
{
    QTest::addColumn<QByteArray>("csv"); // the CSV file, or empty: an .xlsx of `parts`
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QString>("error"); // the whole file refused with this
    QTest::addColumn<Refusals>("refused");

    // Adds a CSV case. Leave refused out when the whole file is refused, since craftedFiles stops
    // after checking the error.
    const auto file = [](const char* tag, const QByteArray& csv, const QString& error,
                         const Refusals& refused = {}) {
        QTest::newRow(tag) << csv << Parts{} << error << refused;
    };
    // Adds an .xlsx case. workbook() always returns at least its two own parts, so parts is never
    // empty and the case cannot be taken for CSV.
    const auto xlsx = [](const char* tag, const Parts& parts, const QString& error,
                         const Refusals& refused = {}) {
        QTest::newRow(tag) << QByteArray() << workbook(parts) << error << refused;
    };

    // CSV
    file(
        "unclosed quote named by the row it opened in",
        kHeadings + "张三,厦门,361000\r\n\"李四,福州,350000\r\n王五,泉州,362000\r\n赵六,漳州,\r\n",
        QStringLiteral("CSV 文件 第 3 行：这一行开始的引号直到文件末尾都没有结束，文件没有导入。"));
    // 厦 takes three bytes in UTF-8, so this is 10 MB but about 3.5 million characters. The limit
    // counts characters.
    file("10 MB cell", kHeadings + "张三,\"" + repeated("厦", (10 << 20) / 3) + "\",361000\r\n",
         QStringLiteral("CSV 文件 第 2 行：单元格超过 32,767 个字符的上限，文件没有导入。"));
    // Blanks count towards the limit as well, even outside quotes.
    file("whitespace run", kHeadings + repeated(" ", 40000) + "\r\n",
         QStringLiteral("CSV 文件 第 2 行：单元格超过 32,767 个字符的上限，文件没有导入。"));
    file("invalid GBK bytes refuse their row",
         "姓名,地址\r\n" + QByteArray("\xD5\xC5\xC8\xFD,\xCF\xC3\xC3\xC5\r\n") +
             QByteArray("\x81\x20\xFF,\xCF\xC3\xC3\xC5\r\n"),
         QString(),
         {{3, QStringLiteral("含有 GB18030（GBK） 编码中无效的字节（请检查所选的文字编码）")}});
    // An unreadable heading row is refused as row 1; it does not refuse the file.
    file("headings that are no text", QByteArray("\x81\x20\xFF,\xB5\xD8\r\n"), QString(),
         {{1, QStringLiteral("含有 GB18030（GBK） 编码中无效的字节（请检查所选的文字编码）")}});
    {
        // The heading is row 1, so the 1,048,576 rows after it end at 1,048,577, one past the
        // limit.
        QByteArray rows = "姓名\n";
        rows += repeated("x\n", 1048576);
        file("rows past 1,048,576", rows,
             QStringLiteral("CSV 文件 第 1048577 行：超过 1,048,576 行的上限，文件没有导入。"));
    }
    // 256 filled cells a row reach 2,097,152 after exactly 8192 rows, so the first cell of row
    // 8193 is one too many. The row limit is still far away.
    file("more filled cells than the memory holds", repeated(repeated("x,", 255) + "x\n", 8193),
         QStringLiteral(
             "CSV 文件 第 8193 行：有内容的单元格超过 2,097,152 个的上限，文件没有导入。"));

    // .xlsx: cell references, rows
    xlsx("reference overflowing an int",
         {{"xl/worksheets/sheet1.xml",
           sheet(kHeadingRow + "<row r=\"2\"><c r=\"ZZZZZZZZ1\"><v>1</v></c></row>")}},
         kSheet + QStringLiteral(" 第 2 行：单元格位置“ZZZZZZZZ1”无效，文件没有导入。"));
    // AAAAAAA is column 321,272,407, which still fits a 32-bit int. A check for overflow alone
    // would let it through.
    xlsx("1 KB sheet with AAAAAAA1",
         {{"xl/worksheets/sheet1.xml",
           sheet("<row r=\"1\"><c r=\"AAAAAAA1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")}},
         kSheet + QStringLiteral(" 第 1 行：单元格位置“AAAAAAA1”无效，文件没有导入。"));
    // All 100 rows carry the bad reference; the message names the first of them, row 2.
    xlsx("ZZZZZ1 in 100 rows",
         {{"xl/worksheets/sheet1.xml",
           sheet(kHeadingRow + rowsOf("<c r=\"ZZZZZ1\"><v>1</v></c>", 100))}},
         kSheet + QStringLiteral(" 第 2 行：单元格位置“ZZZZZ1”无效，文件没有导入。"));
    // The row number comes from the r attribute, not from the position: this is only the second
    // row in the file.
    xlsx("row number past the sheet",
         {{"xl/worksheets/sheet1.xml",
           sheet(kHeadingRow + "<row r=\"1048577\"><c><v>1</v></c></row>")}},
         kSheet + QStringLiteral(" 第 1048577 行：超过 1,048,576 行的上限，文件没有导入。"));
    // With no usable number of its own, the row is named by its place after row 1.
    xlsx("row number 0",
         {{"xl/worksheets/sheet1.xml", sheet(kHeadingRow + "<row r=\"0\"><c><v>1</v></c></row>")}},
         kSheet + QStringLiteral(" 第 2 行：行号“0”无效，文件没有导入。"));

    // .xlsx: sizes
    xlsx("64 MB text run",
         {{"xl/worksheets/sheet1.xml",
           sheet(kHeadingRow + "<row r=\"2\">" + inlineCell("A2", repeated("x", 1 << 30 >> 4)) +
                 "</row>")}},
         kSheet + QStringLiteral(" 第 2 行：单元格超过 32,767 个字符的上限，文件没有导入。"));
    // 40 runs of 1000 characters. No run is too long by itself, so the limit has to hold for the
    // 40,000 characters of the cell together.
    xlsx("text of many runs",
         {{"xl/worksheets/sheet1.xml",
           sheet(kHeadingRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is>" +
                 repeated("<r><t>" + repeated("x", 1000) + "</t></r>", 40) + "</is></c></row>")}},
         kSheet + QStringLiteral(" 第 2 行：单元格超过 32,767 个字符的上限，文件没有导入。"));
    // 20 << 20 elements of 4 bytes make 80 MB but deflate to very little, so the limit must be
    // applied to the unpacked bytes. They hold no cells, and the message names row 1 as the last
    // row seen.
    xlsx("80 MB unpacked",
         {{"xl/worksheets/sheet1.xml", sheet(kHeadingRow + repeated("<x/>", 20 << 20))}},
         kSheet + QStringLiteral(" 第 1 行：解压后内容超过 32 MB 的上限，文件没有导入。"));
    // At 5 bytes each these come to 15 MB, below the 32 MB limit, so it is the count that stops
    // the reading, at the first string past it.
    xlsx("3 million shared strings",
         {{"xl/sharedStrings.xml", "<sst " + kMain + ">" + repeated("<si/>", 3000000) + "</sst>"},
          {"xl/worksheets/sheet1.xml", sheet(kHeadingRow)}},
         QStringLiteral("文件部分 xl/sharedStrings.xml 第 2,097,153 个字符串：共享字符串超过 "
                        "2,097,152 个的上限，文件没有导入。"));
    xlsx("200,000 attributes on one element",
         {{"xl/worksheets/sheet1.xml",
           [] {
               // The names a0, a1 and so on must differ: XML forbids repeating an attribute, and
               // the part would be refused as malformed instead.
               QByteArray attributes;
               for (int i = 0; i < 200000; ++i)
                   attributes += " a" + QByteArray::number(i) + "=\"1\"";
               return sheet(kHeadingRow + "<row r=\"2\"" + attributes + "/>");
           }()}},
         kSheet + QStringLiteral(" 第 2 行：一个元素的属性超过 1,000 个的上限，文件没有导入。"));
    // 18 bytes each, 18 MB in all, so the number of styles is met before the size limit.
    xlsx("a million style entries",
         {{"xl/styles.xml", "<styleSheet " + kMain + "><cellXfs>" +
                                repeated("<xf numFmtId=\"0\"/>", 1000000) +
                                "</cellXfs></styleSheet>"},
          {"xl/worksheets/sheet1.xml", sheet(kHeadingRow)}},
         QStringLiteral("文件部分 xl/styles.xml：样式超过 65,536 个的上限，文件没有导入。"));

    // .xlsx: entities
    const QString noDtd = QStringLiteral("：含有文档类型定义（DTD）或实体声明，这样的文件不予读取，"
                                         "文件没有导入。");
    // Expanded, this would be 400 million characters from a few hundred kilobytes of XML. The
    // expected message is about the DTD, so the part is refused for declaring entities at all and
    // not for the size they would reach.
    xlsx("100,000 uses of a 4,000-character entity",
         {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"" +
                                       repeated("x", 4000) + "\">]><sst " + kMain + "><si><t>" +
                                       repeated("&a;", 100000) + "</t></si></sst>"},
          {"xl/worksheets/sheet1.xml", sheet(kHeadingRow)}},
         QStringLiteral("文件部分 xl/sharedStrings.xml") + noDtd);
    // An XML declaration is allowed only at the very start and a DOCTYPE only before the root
    // element, so both are written here and mid(38) drops the declaration that sheet() adds.
    xlsx("external entity",
         {{"xl/worksheets/sheet1.xml",
           "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e SYSTEM "
           "\"file:///etc/passwd\">]>" +
               sheet(kHeadingRow + "<row r=\"2\">" + inlineCell("A2", "张&e;三") + "</row>")
                   .mid(38)}},
         kSheet + noDtd);

    // .xlsx: cells refused with their row
    const QList<QByteArray> strings{"收信人姓名", "地址", "张三", "厦门"};
    const QByteArray headings =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    QByteArray badIndexes;
    // The first four name no string: letters, nothing, an exponent, and one more than a 32-bit int
    // holds. The last names 张三, so row 6 is read normally.
    const QList<QByteArray> indexes{"abc", "", "1e3", "2147483648", "2"};
    for (int i = 0; i < indexes.size(); ++i) {
        const QByteArray r = QByteArray::number(i + 2);
        // Column B points to 厦门 in all rows, so the cell in column A is the only reason for a
        // refusal.
        badIndexes += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + indexes[i] +
                      "</v></c><c r=\"B" + r + "\" t=\"s\"><v>3</v></c></row>";
    }
    xlsx("shared-string numbers that name no string",
         {{"xl/sharedStrings.xml", sharedStrings(strings)},
          {"xl/worksheets/sheet1.xml", sheet(headings + badIndexes)}},
         QString(),
         {{2, QStringLiteral("单元格 A2 的共享字符串编号“abc”无效")},
          {3, QStringLiteral("单元格 A3 的共享字符串编号“”无效")},
          {4, QStringLiteral("单元格 A4 的共享字符串编号“1e3”无效")},
          {5, QStringLiteral("单元格 A5 的共享字符串编号“2147483648”无效")}});
    // s="1" picks the second xf, whose number format 14 is a built-in date format, so the value is
    // taken as a day count. The message quotes the number as the file writes it.
    xlsx("date-styled huge number",
         {{"xl/styles.xml", "<styleSheet " + kMain +
                                "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                                "</styleSheet>"},
          {"xl/worksheets/sheet1.xml",
           sheet(kHeadingRow + "<row r=\"2\">" + inlineCell("A2", "张三") +
                 inlineCell("B2", "厦门") + "<c r=\"C2\" s=\"1\"><v>1E+300</v></c></row>")}},
         QString(), {{2, QStringLiteral("单元格 C2 的日期超出范围（1E+300）")}});
    // Index 9 is well formed, but there are only four strings. As in the CSV case, a bad heading
    // refuses row 1 and not the file.
    xlsx("a heading that cannot be read",
         {{"xl/sharedStrings.xml", sharedStrings(strings)},
          {"xl/worksheets/sheet1.xml",
           sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>")}},
         QString(), {{1, QStringLiteral("单元格 A1 的共享字符串编号“9”无效")}});
}

void TestImportFiles::craftedFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(Parts, parts);
    QFETCH(QString, error);
    QFETCH(Refusals, refused);
    // The tag becomes the file name, so it must not contain a slash or another character that file
    // names forbid.
    const QString name =
        QStringLiteral("%1.%2").arg(QTest::currentDataTag(), parts.isEmpty() ? "csv" : "xlsx");
    const SheetTable table = readFile(name, csv, parts);
    QCOMPARE(table.error, error);
    if (!error.isEmpty()) {
        // A refused file must not hand over the rows read before the error was met.
        QVERIFY(table.rows.isEmpty());
        return;
    }
    Refusals got;
    // refused is keyed by the index in the table, and lines turns that into the row number in the
    // file: in the shared-string case index 1 becomes row 2.
    for (auto it = table.refused.cbegin(); it != table.refused.cend(); ++it)
        got.insert(table.lines.value(it.key()), it.value());
    QCOMPARE(got, refused);
    // The heading and every other row are read as they stand.
    QVERIFY(table.rows.size() >= refused.size());
}

void TestImportFiles::rowNumbersAreTheSheetsForCsvAndXlsx()
{
    // A quoted line break stays in its row; a blank row still counts.
    const QByteArray csv = "姓名,地址\r\n张三,\"厦门市\r\n湖滨南路\"\r\n\r\n李四,福州\r\n";
    // The quoted address spans two text lines but is one row, so 李四 is in row 4: heading, 张三,
    // blank row, 李四.
    const SheetTable fromCsv = readFile(QStringLiteral("rows.csv"), csv, {});
    // The CRLF inside the quotes is read as a single \n, which lets the CSV rows equal the .xlsx
    // rows below.
    QCOMPARE(fromCsv.rows.value(1).value(1), QStringLiteral("厦门市\n湖滨南路"));
    const SheetTable fromXlsx = readFile(
        QStringLiteral("rows.xlsx"), {},
        workbook({{"xl/worksheets/sheet1.xml",
                   sheet("<row r=\"1\">" + inlineCell("A1", "姓名") + inlineCell("B1", "地址") +
                         "</row><row r=\"2\">" + inlineCell("A2", "张三") +
                         inlineCell("B2", "厦门市\n湖滨南路") + "</row><row r=\"4\">" +
                         inlineCell("A4", "李四") + inlineCell("B4", "福州") + "</row>")}}));
    // The blank row 3 is not in the table, but its number is skipped. The .xlsx file gets the same
    // gap by going from r="2" to r="4".
    QCOMPARE(fromCsv.lines, (QList<int>{1, 2, 4}));
    QCOMPARE(fromXlsx.lines, fromCsv.lines);
    QCOMPARE(fromXlsx.rows, fromCsv.rows);
}

// As Q_OBJECT is used in a .cpp file, the moc output has to be included after the class.
QTEST_MAIN(TestImportFiles)
#include "test_import_files.moc"
