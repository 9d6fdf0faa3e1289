/*
 * Builds grids, exports them with ExportGridToSheet() and compares what other programs read from
 * the files with what went in. A test typically starts from Rows, turns them into a GridModel with
 * makeGrid(), writes into the shared temporary folder and gets the texts back as a Dump from xlrd
 * or through parseCsv() from LibreOffice's CSV. records() goes below that level and lists the raw
 * records of an .xls file, which shows how the string table was split. initTestCase() must run
 * first, because it sets up libgsf and checks the folder. The LibreOffice tests skip themselves
 * when soffice is not found.
 */
#include "3-components/GridModel.h"
#include "3-components/KeyedGridRows.h"
#include "3-components/SheetExport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

// Exported files are read back by real readers: xlrd (python3-xlrd) and
// LibreOffice, and the record layout is checked with libgsf.
class TestSheetExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readBackWithXlrd_data();
    void readBackWithXlrd();
    void characterOutsideBmpAtEveryBoundary();
    void readBackWithLibreOffice();
    void xlsxReadBackWithLibreOfficeAndPython();
    void xlsxColumnsAsWideAsTheXls();
    void largestSheet();
    void aListReadByKeyExportsEveryRow();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void unwritablePathFails();
    void replacesAnExistingFile();

private:
    // Shared by the tests of one run, so each test uses file names of its own. The folder and its
    // contents go when the test object is destroyed.
    QTemporaryDir m_dir;
};

namespace {
using Rows = QList<QStringList>;

// `hidden` names columns as the windows do, from 1.
GridModel* makeGrid(const Rows& rows, QList<int> hidden = {})
{
    // The caller owns the returned grid; the tests put it straight into a unique_ptr.
    auto* grid = new GridModel;
    // The widest row sets the number of columns. Rows may differ in length, and no rows at all
    // give a grid without columns.
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));
    // The captions 列1, 列2 and so on are not part of the expected rows. Tests that compare whole
    // files would fail if the export wrote them.
    QStringList captions;
    for (int c = 1; c <= columns; ++c)
        captions.append(QString("列%1").arg(c));
    int i = 0;
    // The grid pulls one row per call until the callback returns false. The callback refers to the
    // local i and rows, so it must not be kept beyond this call.
    grid->showRows(captions, [&](QStringList& row) {
        if (i >= rows.size())
            return false;
        row = rows.at(i++);
        return true;
    });
    // Column 10 in the tests is index 9 in the grid.
    for (int c : hidden)
        grid->setHidden(c - 1, true);
    return grid;
}

// What xls_dump.py found in a workbook. The hidden flags are indexed from 0, while the tests name
// hidden columns from 1. error takes the script's error output or the note about an unexpected
// cell type.
struct Dump
{
    QStringList sheets;
    Rows rows;
    QList<bool> hidden;
    QString error;
};

// Runs xls_dump.py on the file and takes its JSON apart: sheet names, cell texts, hidden flags and
// cell types. The types are only checked, not returned. On failure the Dump carries no rows.
Dump readWithXlrd(const QString& path)
{
    QProcess p;
    p.start("/usr/bin/python3", {QString(QEL_SOURCE_DIR) + "/tests/components/xls_dump.py", path});
    Dump d;
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        d.error = QString::fromUtf8(p.readAllStandardError());
        return d;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& v : o["sheets"].toArray())
        d.sheets.append(v.toString());
    for (const QJsonValue& r : o["rows"].toArray()) {
        QStringList row;
        for (const QJsonValue& v : r.toArray())
            row.append(v.toString());
        d.rows.append(row);
    }
    for (const QJsonValue& v : o["hidden"].toArray())
        d.hidden.append(v.toBool());
    // Only text cells (1) and blanks (0, 6) may appear.
    for (const QJsonValue& v : o["types"].toArray())
        if (v.toInt() != 1 && v.toInt() != 0 && v.toInt() != 6)
            d.error = "unexpected cell type";
    return d;
}

// What a reader sees: trailing empty cells and rows do not exist.
Rows trimmed(Rows rows)
{
    // Cells go first, so that a row of nothing but empty cells becomes an empty row, which the
    // second loop can then drop. {{"a", ""}, {"", ""}} becomes {{"a"}}. Gaps before a filled cell
    // or row stay.
    for (QStringList& r : rows)
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// The four-byte header of one record. The body is skipped, since the tests only look at types and
// lengths.
struct BiffRecord
{
    quint16 type;
    quint16 length;
};

// The records of the Workbook stream, read with libgsf.
QList<BiffRecord> records(const QString& path)
{
    QList<BiffRecord> list;
    GsfInput* file = gsf_input_stdio_new(path.toLocal8Bit().constData(), nullptr);
    if (!file)
        return list;
    GsfInfile* ole = gsf_infile_msole_new(file, nullptr);
    // The OLE reader holds its own reference to the input, so ours can be released here, whether
    // or not the file could be opened as OLE.
    g_object_unref(file);
    if (!ole)
        return list;
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (stream) {
        const gsf_off_t size = gsf_input_size(stream);
        QByteArray bytes(qsizetype(size), 0);
        gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(bytes.data()));
        // Each record is a little-endian type, a little-endian length and then the body. The bytes
        // 09 08 10 00 give type 0x0809 and length 16, so the next header is 20 bytes further on.
        // The loop ends when fewer than four bytes are left, too few for a header.
        for (qsizetype at = 0; at + 4 <= bytes.size();) {
            const auto u16 = [&](qsizetype i) {
                return quint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
            };
            list.append({u16(at), u16(at + 2)});
            at += 4 + u16(at + 2);
        }
        g_object_unref(stream);
    }
    g_object_unref(ole);
    return list;
}

int countRecords(const QList<BiffRecord>& list, quint16 type)
{
    return int(std::count_if(list.begin(), list.end(),
                             [type](const BiffRecord& r) { return r.type == type; }));
}

// Row and column numbers are part of each text, so no two cells are equal and the string table
// cannot shrink by sharing. Odd columns hold Chinese text and even ones plain ASCII, which puts
// both kinds side by side.
Rows distinctRows(int count, int columns)
{
    Rows rows;
    for (int r = 0; r < count; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(c % 2 ? QString("收信人%1号-%2").arg(r).arg(c)
                             : QString("Name %1/%2").arg(r).arg(c));
        rows.append(row);
    }
    return rows;
}

// One CSV line as LibreOffice writes it (quotes doubled inside quoted fields).
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // Inside quotes, commas and line breaks are part of the field and do not end it.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // This has to be tested before the closing quote. A doubled quote stands for one
            // character, and the extra step skips its second half: "张三, ""老张""" gives 张三, "老张".
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            row.append(field);
            field.clear();
        } else if (ch == '\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    // Catches a last line without a line break. After a final line break both are empty, so no
    // extra row appears.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}
} // namespace

void TestSheetExport::initTestCase()
{
    // records() uses libgsf, which needs this call first.
    gsf_init();
    QVERIFY(m_dir.isValid());
}

void TestSheetExport::readBackWithXlrd_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<bool>("continued"); // the string table needs CONTINUE records

    QTest::newRow("mixed texts, key column hidden")
        << Rows{{"1", "张三", "ZS", "先生", "厦门鹭岚软件", "LLRJ", "厦门市中山路88号",
                 "0592-5000000", "361000", "17"},
                {"2", "Émile Zoë", "", "女士", "", "", "Straße 5 «quoted» \"x\"", "", "", "18"},
                {"3", "𠀀𠀁 😀 surrogates", " spaces ", "a\tb", "", "", "", "", "", "19"}}
        << QList<int>{10} << false;
    QTest::newRow("empty grid") << Rows{} << QList<int>{} << false;
    QTest::newRow("hidden column in the middle")
        << Rows{{"a", "b", "c"}, {"d", "e", "f"}} << QList<int>{2} << false;
    // 9000 cells with only two different texts. Written once per cell, the 6000 copies of 同一个
    // alone would take well over 8224 bytes, so expecting no CONTINUE shows that equal texts are
    // stored once.
    QTest::newRow("same text in many cells")
        << Rows(3000, QStringList{"同一个", "same", "同一个"}) << QList<int>{} << false;
    // 20,000 different texts cannot fit into one record of 8224 bytes.
    QTest::newRow("string table over several records")
        << distinctRows(2000, 10) << QList<int>{10} << true;
    // Here a single text has to be split across records, once with Chinese characters and once
    // with ASCII. The short second row checks that the cells after it still read correctly.
    QTest::newRow("one text longer than a record")
        << Rows{{QString(9000, QChar(u'长')), "x" + QString(20000, QChar('y'))}, {"尾"}}
        << QList<int>{} << true;
}

void TestSheetExport::readBackWithXlrd()
{
    QFETCH(Rows, rows);
    QFETCH(QList<int>, hidden);
    QFETCH(bool, continued);
    std::unique_ptr<GridModel> grid(makeGrid(rows, hidden));
    const QString path = m_dir.filePath(QString("xlrd-%1.xls").arg(QTest::currentDataTag()));
    QList<QPair<int, int>> progress;
    // Starts with a text so that the comparison below proves that a successful export clears the
    // reason.
    QString reason = "not cleared";
    QVERIFY(ExportGridToSheet(*grid, path, "Sheet 1", &reason, [&](int done, int total) {
        progress.append({done, total});
    }));
    QCOMPARE(reason, QString());
    // The last progress call must report all rows as done. For the empty grid (0, 0) is expected,
    // which is also what value() gives if there was no call.
    QCOMPARE(progress.value(progress.size() - 1), qMakePair(int(rows.size()), int(rows.size())));

    const Dump d = readWithXlrd(path);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sheets, QStringList{"Sheet 1"});
    QCOMPARE(trimmed(d.rows), trimmed(rows));
    for (int c = 0; c < d.hidden.size(); ++c)
        QCOMPARE(d.hidden.at(c), hidden.contains(c + 1));
    // The loop above only covers the flags that were returned and would pass on a list that is too
    // short. value() gives false past the end, so this line requires the flag of the hidden column
    // to be there.
    if (!hidden.isEmpty() && !trimmed(rows).isEmpty())
        QVERIFY(d.hidden.value(hidden.last() - 1));

    const QList<BiffRecord> list = records(path);
    QVERIFY(!list.isEmpty());
    QCOMPARE(list.first().type, quint16(0x0809));
    // The globals and the sheet are separate substreams. Each opens with 0x0809 and closes with
    // 0x000A, hence two of both.
    QCOMPARE(countRecords(list, 0x0809), 2); // globals and one sheet
    QCOMPARE(countRecords(list, 0x000A), 2);
    QCOMPARE(countRecords(list, 0x0031), 5);  // fonts
    QCOMPARE(countRecords(list, 0x00E0), 16); // formats
    // A BIFF8 record body holds at most 8224 bytes; anything longer has to go on in CONTINUE
    // records.
    for (const BiffRecord& r : list)
        QVERIFY2(r.length <= 8224, qPrintable(QString::number(r.type, 16)));
    // Checked both ways: a table that fits must not be split, and a longer one must be.
    QCOMPARE(countRecords(list, 0x003C) > 0, continued);
}

void TestSheetExport::characterOutsideBmpAtEveryBoundary()
{
    // The first record of the string table ends somewhere in this range of
    // positions: one of the texts puts a surrogate pair right across it.
    for (int lead = 4098; lead <= 4110; ++lead) {
        // The text has lead + 5 UTF-16 units: two surrogate pairs and 末 follow the filler. Each
        // step moves the pairs two bytes on. At lead 4101 the sum below is 11 + 2 * 4106 = 8223
        // and still fits; from 4102 on it is 8225 or more and a CONTINUE is required.
        const QString text = QString(lead, QChar(u'中')) + u"😀𠀀" + "末";
        std::unique_ptr<GridModel> grid(makeGrid({{"前", text, "后"}}));
        const QString path = m_dir.filePath(QString("bmp-%1.xls").arg(lead));
        QVERIFY(ExportGridToSheet(*grid, path, "Sheet 1"));
        const Dump d = readWithXlrd(path);
        QVERIFY2(d.error.isEmpty(), qPrintable(QString("%1: %2").arg(lead).arg(d.error)));
        QCOMPARE(d.rows, Rows({{"前", text, "后"}}));
        // Texts of more than 8224 bytes with their header need a CONTINUE.
        if (11 + 2 * text.size() > 8224)
            QVERIFY(countRecords(records(path), 0x003C) > 0);
    }
}

void TestSheetExport::readBackWithLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const Rows mixed{
        {"收信人编号", "收信人姓名", "FID"}, {"1", "张三, \"老张\"", "7"}, {"2", "Zoë 😀", "8"}};
    const Rows large = distinctRows(3000, 6);
    const QString in = m_dir.filePath("lo-in");
    const QString out = m_dir.filePath("lo-out");
    QDir().mkpath(in);
    QDir().mkpath(out);
    const QList<QPair<QString, Rows>> files{{"mixed", mixed}, {"large", large}};
    // A profile inside the temporary folder keeps the run apart from the user's own LibreOffice
    // settings. 44 and 34 are the character codes of the comma and the double quote that
    // parseCsv() expects.
    QStringList arguments{"-env:UserInstallation=file://" + m_dir.filePath("lo-profile"),
                          "--headless",
                          "--convert-to",
                          "csv:Text - txt - csv (StarCalc):44,34,76",
                          "--outdir",
                          out};
    for (const auto& [name, rows] : files) {
        // The last column is hidden, yet the CSV is compared with all columns: hiding must not
        // drop the contents.
        std::unique_ptr<GridModel> grid(makeGrid(rows, {int(rows.first().size())}));
        QVERIFY(ExportGridToSheet(*grid, in + "/" + name + ".xls", "Sheet 1"));
        arguments.append(in + "/" + name + ".xls");
    }
    QProcess lo;
    lo.start(soffice, arguments);
    QVERIFY(lo.waitForFinished(300000));
    QCOMPARE(lo.exitCode(), 0);
    for (const auto& [name, rows] : files) {
        QFile csv(out + "/" + name + ".csv");
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(name));
        // The whole file is compared, so an added caption row would fail here as well.
        QCOMPARE(parseCsv(QString::fromUtf8(csv.readAll())), rows);
    }
}

void TestSheetExport::xlsxReadBackWithLibreOfficeAndPython()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    // 007 must not turn into the number 7, and the line break inside a cell must not split the
    // row. parseCsv() keeps such a break because the field is quoted.
    const Rows mixed{{"收信人编号", "收信人姓名", "FID"},
                     {"007", "张三, \"老张\"\n二行", "7"},
                     {"2", "Zoë 😀", "8"}};
    const QString in = m_dir.filePath("xlsx-in");
    const QString out = m_dir.filePath("xlsx-out");
    QDir().mkpath(in);
    QDir().mkpath(out);
    std::unique_ptr<GridModel> grid(makeGrid(mixed, {3}));
    // The same call as for .xls; the ending of the path selects the format.
    QVERIFY(ExportGridToSheet(*grid, in + "/mixed.xlsx", "Sheet 1"));
    QProcess lo;
    lo.start(soffice, {"-env:UserInstallation=file://" + m_dir.filePath("lo-profile"), "--headless",
                       "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out,
                       in + "/mixed.xlsx"});
    QVERIFY(lo.waitForFinished(300000));
    QCOMPARE(lo.exitCode(), 0);
    QFile csv(out + "/mixed.csv");
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(parseCsv(QString::fromUtf8(csv.readAll())), mixed);

    // Beyond the 65,536 rows of an .xls sheet; texts stay texts ("007").
    Rows many;
    // Row 0 holds "00000". Stored as a number it would come back as 0 and miss the expected
    // output.
    for (int r = 0; r < 70000; ++r)
        many.append({QString::number(r).rightJustified(5, '0'), QString("第%1行").arg(r)});
    std::unique_ptr<GridModel> big(makeGrid(many, {2}));
    QString reason;
    QVERIFY2(ExportGridToSheet(*big, in + "/big.xlsx", "Sheet 1", &reason), qPrintable(reason));
    QProcess py;
    // openpyxl counts rows and columns from 1, so cell(70000, 2) is the text made for r = 69999.
    // Column B is the hidden one, and A is printed to show that it stays visible.
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1], read_only=False).active\n"
              "print(ws.max_row, ws.cell(1, 1).value, ws.cell(70000, 2).value,\n"
              "      ws.column_dimensions['B'].hidden, ws.column_dimensions['A'].hidden)\n",
              in + "/big.xlsx"});
    QVERIFY(py.waitForFinished(300000));
    QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
             QString("70000 00000 第69999行 True False"));
}

// Both formats give each column the width of its widest text (wide
// characters counting twice, plus two), read back by xlrd and from the
// .xlsx file's own sheet XML.
void TestSheetExport::xlsxColumnsAsWideAsTheXls()
{
    const Rows rows{{"收信人姓名", "地址", "邮编"},
                    {"张三", "北京市海淀区颐和园路5号北京大学", "100871"}};
    std::unique_ptr<GridModel> grid(makeGrid(rows));
    const QString xls = m_dir.filePath("widths.xls");
    const QString xlsx = m_dir.filePath("widths.xlsx");
    QVERIFY(ExportGridToSheet(*grid, xls, "Sheet 1"));
    QVERIFY(ExportGridToSheet(*grid, xlsx, "Sheet 1"));
    // 收信人姓名 is five wide characters, 10 + 2 = 12. The address has fifteen wide characters and one
    // digit, 31 + 2 = 33. 100871 gives 6 + 2 = 8.
    const QList<int> expected{12, 33, 8}; // 10 + 2; 31 + 2; at least 8

    QProcess xlrd;
    // xlrd fills colinfo_map only with formatting_info=True. Widths are stored in 1/256 of a
    // character, hence the division.
    xlrd.start("/usr/bin/python3",
               {"-c",
                "import sys, xlrd\n"
                "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
                "print(' '.join(str(s.colinfo_map[c].width // 256) for c in range(3)))\n",
                xls});
    QVERIFY(xlrd.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(xlrd.readAllStandardOutput()).trimmed(), QString("12 33 8"));

    QProcess unzip;
    unzip.start("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    QVERIFY(unzip.waitForFinished(60000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    static const QRegularExpression col(R"re(<col min="(\d+)" max="\d+" width="([\d.]+)")re");
    QList<int> widths;
    // Cutting off the fraction removes the padding, so 12.71 counts as 12. The comparison relies
    // on one col element per column, in column order.
    for (auto it = col.globalMatch(sheet); it.hasNext();)
        widths << int(it.next().captured(2).toDouble()); // libxlsxwriter adds its padding
    QCOMPARE(widths, expected);
}

void TestSheetExport::largestSheet()
{
    // The most rows a grid with its caption row inserted still exports.
    Rows rows = distinctRows(65535, 10);
    std::unique_ptr<GridModel> grid(makeGrid(rows, {10}));
    const QString path = m_dir.filePath("largest.xls");
    QVERIFY(ExportGridToSheet(*grid, path, "Sheet 1"));
    const Dump d = readWithXlrd(path);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.rows.size(), 65535);
    QCOMPARE(d.rows.first(), rows.first());
    QCOMPARE(d.rows.last(), rows.last());
    // A row from the middle is compared too, since a fault in a later part of the file need not
    // show in the first row or the row count.
    QCOMPARE(d.rows.at(40000), rows.at(40000));
    QVERIFY(d.hidden.value(9));

    // 65,536 rows fill the sheet to its last row.
    grid->setRowCount(65536);
    // Index 65535 is row 65,536. One row more is refused, as the "65537 rows" case shows.
    grid->setCellText(65535, 0, "最后一行");
    QVERIFY(ExportGridToSheet(*grid, path, "Sheet 1"));
}

// A list too long to keep in memory is read a page at a time and earlier
// pages are let go while it is exported: every row still reaches the file.
void TestSheetExport::aListReadByKeyExportsEveryRow()
{
    // More rows than the grid keeps at once, so exporting the end of the list means letting
    // earlier pages go.
    const int count = KeyedGridRows::kKeptRows + 5000;
    GridRowSource source;
    source.captions = {"姓名", "单位"};
    for (int k = 1; k <= count; ++k)
        source.keys.append(k);
    // Appends one row per key in the order asked for. The unit numbers repeat every 7000 keys,
    // while the names stay unique.
    source.fetch = [](const QList<int>& keys, QList<QStringList>* rows, QString*) {
        for (int k : keys)
            rows->append({QString("收信人%1").arg(k), QString("单位%1号").arg(k % 7000)});
        return true;
    };
    GridModel grid;
    QString error;
    QVERIFY(grid.showKeys(source, &error));
    // Without this the test could pass on a list held completely in memory and say nothing about
    // paging.
    QVERIFY(grid.isWindowed());
    const QString path = m_dir.filePath("keyed.xls");
    QVERIFY(ExportGridToSheet(grid, path, "Sheet 1", &error));
    const Dump d = readWithXlrd(path);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.rows.size(), count);
    for (int k = 1; k <= count; ++k)
        QCOMPARE(d.rows.at(k - 1),
                 (QStringList{QString("收信人%1").arg(k), QString("单位%1号").arg(k % 7000)}));
}

void TestSheetExport::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("reasonPart");
    // Each case breaks one limit by a single step and leaves the others alone: 65,537 rows, 257
    // columns, 32,768 characters or a sheet name of 32 letters.
    QTest::newRow("65537 rows") << 65537 << 2 << 1 << "Sheet 1"
                                << "65536 行";
    QTest::newRow("257 columns") << 2 << 257 << 1 << "Sheet 1"
                                 << "256 列";
    QTest::newRow("text too long") << 2 << 2 << 32768 << "Sheet 1"
                                   << "32767 个字符";
    QTest::newRow("sheet name with slash") << 2 << 2 << 1 << "a/b"
                                           << "工作表名称";
    QTest::newRow("sheet name too long") << 2 << 2 << 1 << QString(32, 'x') << "工作表名称";
}

void TestSheetExport::refusesWhatDoesNotFit()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, textLength);
    QFETCH(QString, sheetName);
    QFETCH(QString, reasonPart);
    GridModel grid;
    grid.setColumnCount(columns);
    grid.setRowCount(rows);
    // Only the first cell has text. The row and column cases are therefore refused for the size of
    // the grid, although nearly all cells are empty.
    grid.setCellText(0, 0, QString(textLength, QChar(u'字')));
    // An earlier export under the same name stays as it was.
    const QString path = m_dir.filePath("refused.xls");
    {
        // The inner block closes the file, so its contents are on disk before the export runs.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    QString reason;
    QVERIFY(!ExportGridToSheet(grid, path, sheetName, &reason));
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    // The pattern also matches names that continue after .xls, so a leftover temporary file with
    // such a name would show up in the list.
    QCOMPARE(QDir(m_dir.path()).entryList({"refused.xls*"}, QDir::Files),
             QStringList{"refused.xls"});
}

void TestSheetExport::unwritablePathFails()
{
    std::unique_ptr<GridModel> grid(makeGrid({{"a"}}));
    QString reason;
    QVERIFY(!ExportGridToSheet(*grid, m_dir.filePath("no-such-folder/x.xls"), "Sheet 1", &reason));
    QVERIFY(reason.contains("无法写入文件"));
    // An empty path must be refused as well.
    QVERIFY(!ExportGridToSheet(*grid, QString(), "Sheet 1", &reason));
    // A folder of that name is not replaced, and no temporary file is left.
    const QString folder = m_dir.filePath("taken.xls");
    // The folder has something in it, so the check below can tell whether it was left alone.
    QDir().mkpath(folder + "/inside");
    QVERIFY(!ExportGridToSheet(*grid, folder, "Sheet 1", &reason));
    QVERIFY(QFileInfo(folder + "/inside").isDir());
    QCOMPARE(QDir(m_dir.path()).entryList({"taken.xls*"}), QStringList{"taken.xls"});
}

void TestSheetExport::replacesAnExistingFile()
{
    const QString path = m_dir.filePath("again.xls");
    std::unique_ptr<GridModel> first(makeGrid({{"旧"}, {"old"}}));
    QVERIFY(ExportGridToSheet(*first, path, "Sheet 1"));
    // The second grid is shorter than the first. If the old file were only partly overwritten, its
    // second row could still be read.
    std::unique_ptr<GridModel> second(makeGrid({{"新"}}));
    QVERIFY(ExportGridToSheet(*second, path, "Sheet 1"));
    QCOMPARE(readWithXlrd(path).rows, Rows({{"新"}}));
}

QTEST_MAIN(TestSheetExport)
#include "test_sheet_export.moc"
