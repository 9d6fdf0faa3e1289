/*
 * Builds small .xlsx packages part by part, writes them as zips into a temporary folder and
 * compares what XlsxSheetReader::read returns with the expected rows and line numbers. Damaged
 * files go the same way and must give an error text and empty results. The last test opens such a
 * file through the import window and checks the message the user sees.
 */
#include "3-components/XlsxSheetReader.h"
#include "6-addressbook/ui/FrmImportRecipients.h"
#include "support/TestServices.h"
#include "support/XlsxPackage.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

// What the .xlsx reader makes of the parts of a workbook that spreadsheet
// programs write differently: shared and inline strings, phonetic guides,
// numbers, dates, gaps, and damaged files.
using namespace XlsxPackage;

class TestXlsxReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cells_data();
    void cells();
    void damagedFiles_data();
    void damagedFiles();
    void windowNamesTheFileItCannotRead();

private:
    // Shared by the data functions and the tests, and deleted with its files when the test object
    // goes.
    QTemporaryDir m_dir;
};

void TestXlsxReader::cells_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("lines");

    // Cells of type "s" hold an index into the shared strings: 0 is 姓名, 1 the rich text whose two
    // runs join to 张三. The rPh text is a reading aid and must not be added to it.
    QTest::newRow("shared strings, rich text, phonetic guide left out")
        << workbook({{"xl/sharedStrings.xml",
                      "<sst " + kMain +
                          "><si><t>姓名</t></si><si><r><t>张</t></r><r><rPr><b/></rPr>"
                          "<t>三</t></r><rPh sb=\"0\" eb=\"1\"><t>zhāng</t></rPh></si></sst>"},
                     {"xl/worksheets/sheet1.xml",
                      sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>")}})
        << QList<QStringList>{{"姓名"}, {"张三"}} << QList<int>{1, 2};
    // A number's text is normalised, not copied: 3.61E+5 becomes 361000, while the eleven digits
    // of 13912345678 stay out of exponent form.
    QTest::newRow("inline strings; numbers as typed, no .0")
        << workbook({{"xl/worksheets/sheet1.xml",
                      sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>邮编</t></is></c>"
                            "<c r=\"B1\"><v>100871</v></c><c r=\"C1\"><v>13912345678</v></c>"
                            "<c r=\"D1\"><v>1.5</v></c><c r=\"E1\"><v>3.61E+5</v></c></row>")}})
        << QList<QStringList>{{"邮编", "100871", "13912345678", "1.5", "361000"}} << QList<int>{1};
    // A cell's s attribute counts from 0 into cellXfs, which leads to the number format. Style 1
    // is built-in format 14, a date; style 2 is format 164, a date by its y and m. Style 3 has a
    // "d" only inside [Red], so 46371 stays a number there. Counted in days from 1899-12-30, 46371
    // is 2026-12-15.
    QTest::newRow("dates by built-in and own formats")
        << workbook({{"xl/styles.xml",
                      "<styleSheet " + kMain +
                          "><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m"
                          "&quot;月&quot;\"/><numFmt numFmtId=\"165\" formatCode=\"[Red]0.00\"/>"
                          "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                          "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>"},
                     {"xl/worksheets/sheet1.xml",
                      sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46371</v></c>"
                            "<c r=\"B1\" s=\"2\"><v>46371</v></c>"
                            "<c r=\"C1\" s=\"3\"><v>46371</v></c></row>")}})
        << QList<QStringList>{{"2026-12-15", "2026-12-15", "46371"}} << QList<int>{1};
    QTest::newRow("gaps: empty rows left out, cells stay in their columns, rows end at their last")
        << workbook({{"xl/worksheets/sheet1.xml",
                      sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                            "<c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t></t></is></c></row>"
                            "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>b</t></is></c></row>"
                            "<row><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>7</v></c></row>")}})
        << QList<QStringList>{{"a", "", "c"}, {"", "b"}, {"x", "7"}} << QList<int>{1, 4, 5};
    // A formula cell gives the result stored in v, not the text of its formula.
    QTest::newRow("booleans, formula results, errors")
        << workbook({{"xl/worksheets/sheet1.xml",
                      sheet("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c>"
                            "<c r=\"B1\" t=\"str\"><f>A1&amp;\"\"</f><v>厦门</v></c>"
                            "<c r=\"C1\" t=\"e\"><v>#N/A</v></c></row>")}})
        << QList<QStringList>{{"TRUE", "厦门", "#N/A"}} << QList<int>{1};
    Parts named = workbook(
        {{"xl/worksheets/sheet1.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
         {"xl/worksheets/data.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")}});
    // Both sheets are in the package, but the relationship now leads to data.xml, so a reader that
    // assumed sheet1.xml would give 1 instead of 2. The target starts with a slash and so counts
    // from the package root, not from the xl folder.
    named["xl/_rels/workbook.xml.rels"].replace("worksheets/sheet1.xml", "/xl/worksheets/data.xml");
    QTest::newRow("the first sheet is the one the workbook names")
        << named << QList<QStringList>{{"2"}} << QList<int>{1};
}

void TestXlsxReader::cells()
{
    QFETCH(Parts, parts);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, lines);
    const QString path = m_dir.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
    QVERIFY(writeZip(path, parts));
    QList<QStringList> read;
    QList<int> readLines;
    QString error;
    QVERIFY2(XlsxSheetReader::read(path, &read, &readLines, &error), qPrintable(error));
    QCOMPARE(read, rows);
    QCOMPARE(readLines, lines);
}

// Each row gives either raw bytes for the file or the parts of a zip, never both. Three kinds of
// damage are covered: not a zip, a zip lacking what a workbook needs, and content that breaks off.
void TestXlsxReader::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the file, or empty: a zip of `parts`
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QString>("error");
    const QString notReadable = QStringLiteral("不是可以读取的 Excel (.xlsx) 文件。");
    QTest::newRow("CSV named .xlsx")
        << QByteArray("姓名,地址\n张三,厦门\n") << Parts{} << notReadable;
    QTest::newRow("no workbook in the zip")
        << QByteArray() << Parts{{"readme.txt", "hello"}} << notReadable;
    QTest::newRow("no sheet") << QByteArray() << workbook({})
                              << QStringLiteral("读不到文件中的第一张工作表。");
    // The zip itself is intact here; only the sheet's XML ends early.
    QTest::newRow("sheet cut off")
        << QByteArray()
        << workbook({{"xl/worksheets/sheet1.xml",
                      sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").left(120)}})
        << notReadable;
    QByteArray whole;
    {
        // A zip keeps its directory at the end, so the first half of the file has lost it. The
        // 2000 rows make the sheet large enough for the cut to fall well before that.
        const QString path = m_dir.filePath("whole.xlsx");
        QString big;
        for (int i = 0; i < 2000; ++i)
            big += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(i + 1);
        writeZip(path, workbook({{"xl/worksheets/sheet1.xml", sheet(big.toUtf8())}}));
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        whole = f.readAll();
    }
    QTest::newRow("zip cut in half") << whole.left(whole.size() / 2) << Parts{} << notReadable;
}

void TestXlsxReader::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Parts, parts);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
    if (bytes.isEmpty()) {
        QVERIFY(writeZip(path, parts));
    } else {
        // The file is closed at the end of this block, which flushes the bytes before the reader
        // opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Filled beforehand, so the checks below show that a failed read clears what the caller passed
    // in.
    QList<QStringList> rows{{"left over"}};
    QList<int> lines{9};
    QString message;
    QVERIFY(!XlsxSheetReader::read(path, &rows, &lines, &message));
    QCOMPARE(message, error);
    QVERIFY(rows.isEmpty());
    QVERIFY(lines.isEmpty());
}

void TestXlsxReader::windowNamesTheFileItCannotRead()
{
    // Has to exist before openFile(), so that the message is recorded and can be read back from
    // boxes.last().
    RecordingMessageBoxes boxes;
    const QString path = m_dir.filePath("通讯录.xlsx");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("姓名,地址\n");
    // Closed now because f lives to the end of the test, and the window must find the bytes on
    // disk.
    f.close();
    FrmImportRecipients w;
    QVERIFY(!w.openFile(path));
    // The message names the file without its folder and ends with the same reason the reader gives
    // for a CSV named .xlsx.
    QCOMPARE(boxes.last().text,
             QStringLiteral("无法读取文件“通讯录.xlsx”：不是可以读取的 Excel (.xlsx) 文件。"));
}

QTEST_MAIN(TestXlsxReader)
#include "test_xlsx_reader.moc"
