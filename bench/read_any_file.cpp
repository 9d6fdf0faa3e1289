// How long, and with how much memory, the import reads the worst files a
// clerk could pick: each file of at most 10 MB on disk, made to meet one of
// the readers' limits (or none), read in a process of its own.
//
//   read_any_file DIR          makes the files in DIR, reads each, prints the worst
//   read_any_file --read FILE  reads one: "<ms> <peak MB> <rows> <message>"
#include "3-components/CompoundFile.h"
#include "3-components/CsvText.h"
#include "3-components/GridModel.h"
#include "3-components/WorkbookReader.h"
#include "3-components/XlsWorkbookWriter.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <zip.h>

namespace {
// 10 << 20 is 10,485,760 bytes. The csv files are filled up towards it, and writeFile and
// writeXlsx refuse a file that ends up larger.
constexpr qint64 kFileLimit = 10 << 20;

// Opens the file anew (WriteOnly drops earlier contents), lets `fill` write it, then checks the
// limit. QFile::size() flushes the write buffer first, so bytes still buffered are counted. False
// means either not opened or too large.
bool writeFile(const QString& path, const std::function<void(QFile&)>& fill)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    fill(f);
    return f.size() <= kFileLimit;
}

// An .xlsx whose sheet (or sharedStrings part) is `unit` repeated `times`,
// written in pieces so that the sheet never sits in memory.
bool writeXlsx(const QString& path, const QByteArray& part, const QByteArray& head,
               const QByteArray& unit, qint64 times, const QByteArray& tail)
{
    // The main spreadsheet namespace, shared by the workbook part and the empty worksheet below.
    // sheetHead() and the sharedStrings head repeat it in their own text, so a change has to be
    // made there as well.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QList<QPair<QByteArray, QByteArray>> fixed{
        {"xl/workbook.xml",
         "<workbook " + main +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"}};
    // APPEND_STATUS_CREATE starts a new archive instead of adding to one left by an earlier run.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Writes one archive entry: `body` runs between opening and closing the entry, because minizip
    // sends written data to whichever entry is open. Entries therefore cannot be nested.
    auto add = [&](const QByteArray& name, const std::function<void()>& body) {
        // The final 1 asks for zip64 sizes, which an entry of 4 GB or more needs; the largest here
        // is 3 GiB before compression.
        zipOpenNewFileInZip64(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, 6, 1);
        body();
        zipCloseFileInZip(zip);
    };
    auto write = [&](const QByteArray& b) {
        zipWriteInFileInZip(zip, b.constData(), unsigned(b.size()));
    };
    for (const auto& f : fixed)
        add(f.first, [&] { write(f.second); });
    // The workbook's relationship points to sheet1.xml, so when the large part is another one, as
    // with sharedStrings, an empty sheet is still added for it to lead to.
    if (part != "xl/worksheets/sheet1.xml")
        add("xl/worksheets/sheet1.xml",
            [&] { write("<worksheet " + main + "><sheetData/></worksheet>"); });
    add(part, [&] {
        write(head);
        QByteArray block;
        // Units are gathered into blocks of at most 1 MiB, with at least one unit in each. The 17
        // bytes of "<si><t>a</t></si>" give 61,680 units a block.
        const qint64 perBlock = qMax<qint64>(1, (1 << 20) / unit.size());
        for (qint64 i = 0; i < perBlock; ++i)
            block += unit;
        // The last block is cut to whole units. For 50,000,000 shared strings, 810 full blocks
        // hold 49,960,800, and the remaining 39,200 units are written as the first 666,400 bytes
        // of the block.
        for (qint64 done = 0; done < times; done += perBlock)
            write(done + perBlock <= times ? block : block.left(unit.size() * (times - done)));
        write(tail);
    });
    // Closing writes the archive's central directory, so the size on disk is final only after
    // this.
    zipClose(zip, nullptr);
    return QFileInfo(path).size() <= kFileLimit;
}

// Opens the sheet and writes a heading row with two captions. <sheetData> and <worksheet> stay
// open: whatever follows has to end with `closing` from makeFiles.
QByteArray sheetHead()
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>收信人姓名</t></is></c>"
           "<c r=\"B1\" t=\"inlineStr\"><is><t>地址</t></is></c></row>";
}

// Makes the files one after another and stops at the first that fails or is too large. Each path
// is appended to `made` before its file is written, so after a failure the list ends with the file
// that failed.
bool makeFiles(const QDir& dir, QStringList* made)
{
    auto csv = [&](const QString& name, const QByteArray& line, qint64 bytes) {
        made->append(dir.filePath(name));
        return writeFile(made->last(), [&](QFile& f) {
            QByteArray block;
            // Whole lines are repeated until the block has at least 1 MiB, so a block never ends
            // inside a line.
            while (block.size() < (1 << 20))
                block += line;
            f.write("收信人姓名,地址\n");
            // The 64 bytes kept back leave room for the heading line, which takes 23 bytes in
            // UTF-8. A block of exactly 1 MiB fits 9 times, since a tenth would reach 10,485,760
            // and pass 10,485,696.
            for (qint64 n = 0; n + block.size() <= bytes - 64; n += block.size())
                f.write(block);
        });
    };
    auto xlsx = [&](const QString& name, const QByteArray& part, const QByteArray& head,
                    const QByteArray& unit, qint64 times, const QByteArray& tail) {
        made->append(dir.filePath(name));
        return writeXlsx(made->last(), part, head, unit, times, tail);
    };
    QByteArray recipient =
        "张三,厦门市思明区湖滨南路100号鹭岛大厦12层,先生,鹭岛文具厂,0592-1234567,361000\n";
    QByteArray wide;
    // 256 cells of "a" with 255 commas and the line break make 512 bytes, so a block holds 2,048
    // such lines.
    for (int c = 0; c < 256; ++c)
        wide += c ? ",a" : "a";
    wide += '\n';
    const QByteArray closing = "</sheetData></worksheet>";
    // Repeated text deflates by up to about 1,000 to 1, so a small file can hold a huge part: the
    // 3 GiB of spaces comes to about 3 MB, and 300 << 18 empty elements of 4 bytes are 300 MiB of
    // XML. The last file puts a million attributes in a single <row> tag, which sheetHead() +
    // "<row " leaves open for them.
    bool ok =
        csv("recipients.csv", recipient, kFileLimit) &&
        csv("cells-256-wide.csv", wide, kFileLimit) && csv("one-cell.csv", "x", kFileLimit) &&
        csv("line-breaks.csv", "\n", kFileLimit) &&
        csv("quote-never-closed.csv", "\"x", kFileLimit) &&
        xlsx("whitespace.xlsx", "xl/worksheets/sheet1.xml", sheetHead(), " ", 3LL << 30, closing) &&
        xlsx("empty-elements.xlsx", "xl/worksheets/sheet1.xml", sheetHead(), "<x/>", 300LL << 18,
             closing) &&
        xlsx("shared-strings.xlsx", "xl/sharedStrings.xml",
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
             "<si><t>a</t></si>", 50000000, "</sst>") &&
        xlsx("cells.xlsx", "xl/worksheets/sheet1.xml", sheetHead(),
             "<row><c t=\"inlineStr\"><is><t>张三</t></is></c><c t=\"inlineStr\"><is>"
             "<t>厦门市思明区湖滨南路100号</t></is></c><c><v>361000</v></c></row>",
             3000000, closing) &&
        xlsx("attributes.xlsx", "xl/worksheets/sheet1.xml", sheetHead() + "<row ", "a=\"1\" ",
             1000000, "/>" + closing);
    if (!ok)
        return false;
    // A workbook of Excel 97-2003 just under 10 MB (65,535 such rows, the
    // format's most, would make 10.4 MB).
    constexpr int kXlsRows = 60000;
    // Grid rows count from 0 while the numbers in the texts start at 1. Three of the seven columns
    // carry the number, so the workbook holds 180,000 different texts besides the four that
    // repeat.
    GridModel grid;
    grid.setColumnCount(7);
    grid.setRowCount(kXlsRows);
    for (int r = 1; r <= kXlsRows; ++r)
        grid.setCellTexts(
            r - 1, 0,
            {QStringLiteral("张三%1").arg(r), QStringLiteral("厦门市思明区湖滨南路%1号").arg(r),
             QStringLiteral("先生"), QStringLiteral("鹭岛文具厂"), QStringLiteral("0592-1234567"),
             QStringLiteral("361000"), QStringLiteral("备注%1").arg(r)});
    made->append(dir.filePath(QStringLiteral("full.xls")));
    // Excel 97-2003 keeps its sheet records in a compound file's stream named "Workbook". An empty
    // result counts as a failure.
    const QByteArray xls = CompoundFile::withStream(
        QStringLiteral("Workbook"), XlsWorkbookWriter::build(grid, QStringLiteral("S")));
    return !xls.isEmpty() && writeFile(made->last(), [&](QFile& f) { f.write(xls); });
}

// Reads one file and prints the line that main() splits. The message comes last because it may
// contain spaces. A file that cannot be opened prints nothing, which main() recognises by the
// missing fields.
int readOne(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    SheetTable table;
    if (WorkbookReader::isWorkbook(path)) {
        table = WorkbookReader::read(path);
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = f.readAll();
        table = CsvText::parse(bytes, CsvText::detect(bytes));
    }
    // An .xls file is read by a child process of its own: its peak counts too.
    struct rusage children
    {
    };
    getrusage(RUSAGE_CHILDREN, &children);
    // Linux gives ru_maxrss in KB, and for children it is the peak of the largest one waited for.
    // The greater of the two peaks is taken, not their sum.
    const double peakMb = std::max(BenchReport::peakMemoryMb(), children.ru_maxrss / 1024.0);
    QTextStream(stdout) << timer.nsecsElapsed() / 1e6 << ' ' << peakMb << ' ' << table.rows.size()
                        << ' ' << table.error << '\n';
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--read"))
        return readOne(args[2]);
    if (args.size() != 2) {
        QTextStream(stdout) << "usage: read_any_file DIR | --read FILE\n";
        return 2;
    }
    // mkpath(".") creates the directory itself, with any missing parents.
    QDir dir(args[1]);
    QStringList files;
    if (!dir.mkpath(QStringLiteral(".")) || !makeFiles(dir, &files)) {
        QTextStream(stdout) << "cannot make the files (or one is over 10 MB)\n";
        return 1;
    }
    double worstMs = 0;
    double worstMb = 0;
    QString slowest;
    QString largest;
    for (const QString& file : files) {
        // A process's peak memory does not fall again, so reading two files in one process would
        // hide the smaller one's figure.
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--read"), file});
        child.waitForFinished(-1);
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        const QStringList f = out.split(QLatin1Char(' '));
        QTextStream(stdout) << QFileInfo(file).fileName() << " (" << QFileInfo(file).size() / 1024
                            << " KB): " << out << '\n';
        // A reading without a message still has three fields after trimming; fewer mean that the
        // child failed before printing.
        if (f.size() < 3)
            return 1;
        if (f[0].toDouble() > worstMs) {
            worstMs = f[0].toDouble();
            slowest = QFileInfo(file).fileName();
        }
        if (f[1].toDouble() > worstMb) {
            worstMb = f[1].toDouble();
            largest = QFileInfo(file).fileName();
        }
    }
    BenchReport::timeAtMost(
        QStringLiteral("reading any file up to 10 MB (slowest: %1)").arg(slowest), worstMs, 10000);
    BenchReport::memoryAtMost(
        QStringLiteral("reading any file up to 10 MB, peak (largest: %1)").arg(largest), worstMb,
        300);
    return 0;
}
