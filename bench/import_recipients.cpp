// Imports a CSV, .xls or .xlsx file into the address book of a database as 导入收信人 does,
// with the headings matched automatically and duplicates skipped, and
// prints the rows imported, skipped and refused and the time, then every
// refused row and every row stored with a warning (a postal code that does
// not fit its address), each with its line and the reason.
//   import_recipients DATABASE FILE [--make N] [--runs R]
// --make N first writes FILE: N recipients with the export's headings, as a
// UTF-8 CSV or, for a FILE ending in .xlsx, as the program's own .xlsx export
// writes them (for the 100,000-row figures).
// --runs R (with --make, CSV): R fresh processes each import a file of N new
// recipients as the first work of the process ("first") and then another
// ("warm"); the sqlite3 tool beside does the same work from the same kind of
// file (.import, then the rows whose name and organisation the book lacks
// inserted through the index on them) in a fresh process of its own.

#include "2-db/Database.h"
#include "3-components/CsvText.h"
#include "3-components/GridModel.h"
#include "3-components/WorkbookReader.h"
#include "3-components/XlsxWorkbookWriter.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientImport.h"
#include "6-addressbook/RecipientReadings.h"
#include "BenchDatabase.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {
// N recipients numbered from `first`: files with other numbers hold no
// duplicate of each other.
bool makeFile(const QString& path, int rows, int first = 0)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text =
        "收信人编号,收信人姓名,收信人称呼,收信人单位名称,收信人地址,联系电话,邮政编码\r\n";
    const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    for (int i = first; i < first + rows; ++i) {
        text +=
            QStringLiteral("A%1,%2小%3,先生,\"鹭岛第%4贸易公司, 采购部\",厦门市思明区湖滨南路%1号,"
                           "0592-%5,361%6\r\n")
                .arg(i)
                .arg(QString::fromUtf8(surnames[i % 10]))
                .arg(i)
                .arg(i % 977)
                .arg(1000000 + i)
                .arg(i % 1000, 3, 10, QLatin1Char('0'))
                .toUtf8();
    }
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return f.write(text) == text.size();
    f.close();
    const CsvText::Table table = CsvText::parse(text, CsvText::Encoding::Utf8);
    GridModel grid;
    grid.setColumnCount(int(table.rows.first().size()));
    grid.setRowCount(int(table.rows.size()));
    for (int r = 0; r < table.rows.size(); ++r)
        grid.setCellTexts(r, 0, table.rows[r]);
    QString error;
    return XlsxWorkbookWriter::write(grid, path, QStringLiteral("Sheet 1"), &error);
}
// Reads FILE and imports it, duplicates skipped; prints what was imported,
// skipped, refused and warned. Returns the time in ms, or -1.
double importFile(const QString& path, QTextStream& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out << "cannot read " << path << '\n';
        return -1;
    }
    QString error;
    QElapsedTimer timer;
    timer.start();
    CsvText::Table table;
    if (WorkbookReader::isWorkbook(path)) {
        table = WorkbookReader::read(path);
    } else {
        const QByteArray bytes = file.readAll();
        table = CsvText::parse(bytes, CsvText::detect(bytes));
    }
    if (!table.ok()) {
        out << table.error << '\n';
        return -1;
    }
    if (table.rows.isEmpty()) {
        out << "the file holds no rows\n";
        return -1;
    }
    RecipientImport::Result result;
    if (!RecipientImport::run(table, RecipientImport::matchHeadings(table.rows.first()),
                              RecipientImport::Duplicates::Skip, &result, &error)) {
        out << "import failed: " << error << '\n';
        return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    out << "imported " << result.imported << ", skipped " << result.skipped << ", refused "
        << result.refused.size() << ", warned " << result.warned.size() << " rows in " << ms
        << " ms\n";
    for (const RecipientImport::Refusal& r : std::as_const(result.refused))
        out << "line " << r.line << ": refused: " << r.reason << '\n';
    for (const RecipientImport::Refusal& r : std::as_const(result.warned))
        out << "line " << r.line << ": warned: " << r.reason << '\n';
    out.flush();
    return ms;
}

// A file of ours as the sqlite3 tool imports it: with the codes the program
// computes for each row (the mnemonic codes and those by readings), so the
// contains-index gets the same texts from both. Written before the tool's
// timing starts: computing codes is work the tool cannot do.
bool withCodes(const QString& from, const QString& to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = in.readAll();
    const CsvText::Table table = CsvText::parse(bytes, CsvText::Encoding::Utf8);
    QByteArray text;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        const QString name = row.value(1), corp = row.value(3);
        QStringList fields = row.mid(0, 7);
        fields << GetPYCode(name) << GetPYCode(corp);
        for (const QVariant& v : RecipientReadings::values(name, corp))
            fields << v.toString();
        for (QString& f : fields)
            f = QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                QLatin1Char('"');
        text += fields.join(QLatin1Char(',')).toUtf8() + "\n";
    }
    return out.write(text) == text.size();
}

// The sqlite3 tool's import of such a file into the book, timed whole (a
// fresh process: start, open, read, check and insert), in ms.
double sqliteImportMs(const QString& database, const QString& csv)
{
    const QString script =
        QStringLiteral(
            "BEGIN;\n"
            "CREATE TABLE bench_import(id TEXT, name TEXT, chenghu TEXT, corp TEXT, addr TEXT, "
            "phone TEXT, code TEXT, name_code TEXT, corp_code TEXT, name_alt TEXT, "
            "corp_alt TEXT);\n"
            ".import --csv '%1' bench_import\n"
            "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientChengHu, "
            "FClientCorpName, FClientAdd, FClientPhone, FClientYouBian, FClientNameZJF, "
            "FClientCorpZJF, FClientNameAltZJF, FClientCorpAltZJF) SELECT id, name, chenghu, "
            "corp, addr, phone, code, name_code, corp_code, NULLIF(name_alt, ''), "
            "NULLIF(corp_alt, '') FROM bench_import t WHERE NOT EXISTS (SELECT 1 FROM "
            "Qel_ZuziZozoClientList c WHERE c.FClientName = t.name AND c.FClientCorpName = "
            "t.corp);\n"
            "DROP TABLE bench_import;\n"
            "COMMIT;\n")
            .arg(csv);
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::printf("sqlite3: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// --runs: fresh processes, each importing two files; the sqlite3 tool beside.
int firstAndWarm(const QString& program, const QString& database, int bookRows, const QString& file,
                 int rows, int runs, QTextStream& out)
{
    BenchReport::Spread first, warm, tool;
    int bookBefore = -1;
    for (int run = 0; run < runs; ++run) {
        QStringList files;
        for (int part = 0; part < 3; ++part) {
            files << QStringLiteral("%1.%2.csv").arg(file).arg(run * 3 + part);
            // Numbered after every row of the book: new recipients, each file.
            if (!makeFile(files.last(), rows, 10000000 + bookRows + (run * 3 + part) * rows)) {
                out << "cannot write " << files.last() << '\n';
                return 1;
            }
        }
        QProcess child;
        child.start(program, {QStringLiteral("--child"), database, files[0], files[1]});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            out << "the import failed: " << child.readAllStandardOutput() << '\n';
            return 1;
        }
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        out << said;
        const QStringList times =
            said.section(QStringLiteral("TIMES "), 1).section(QLatin1Char('\n'), 0, 0).split(' ');
        if (times.size() != 3) {
            out << "no times from the import\n";
            return 1;
        }
        if (bookBefore < 0)
            bookBefore = times[0].toInt();
        first.values.push_back(times[1].toDouble());
        warm.values.push_back(times[2].toDouble());
        const QString toolFile = files[2] + QStringLiteral(".tool");
        if (!withCodes(files[2], toolFile)) {
            out << "cannot write " << toolFile << '\n';
            return 1;
        }
        tool.values.push_back(sqliteImportMs(database, toolFile));
        QFile::remove(toolFile);
        for (const QString& f : std::as_const(files))
            QFile::remove(f);
    }
    out.flush();
    const QString figure =
        QStringLiteral("import of %1 recipients into a book of %2").arg(rows).arg(bookBefore);
    std::printf("%s: first %s, warm %s; sqlite3 tool %s\n", qPrintable(figure),
                qPrintable(first.text()), qPrintable(warm.text()), qPrintable(tool.text()));
    const auto ratio = [&](const BenchReport::Spread& ours) {
        return tool.median() > 0 ? QString::number(ours.median() / tool.median(), 'f', 2)
                                 : QString();
    };
    for (const auto& [spread, title] : {std::pair{&first, QStringLiteral(" first, fresh process")},
                                        std::pair{&warm, QStringLiteral(" (warm)")}})
        BenchReport::line(figure + title, QStringLiteral("≤ 500 ms (sqlite3 beside)"),
                          QStringLiteral("%1 (sqlite3 %2)").arg(spread->text(), tool.text()),
                          ratio(*spread), spread->median() <= 500);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    int make = 0;
    const qsizetype m = args.indexOf(QStringLiteral("--make"));
    if (m >= 0 && m + 1 < args.size()) {
        make = args[m + 1].toInt();
        args.remove(m, 2);
    }
    int runs = 0;
    const qsizetype r = args.indexOf(QStringLiteral("--runs"));
    if (r >= 0 && r + 1 < args.size()) {
        runs = args[r + 1].toInt();
        args.remove(r, 2);
    }
    const bool child = args.size() == 4 && args[0] == QStringLiteral("--child");
    if (child)
        args.removeFirst();
    if (args.size() != 2 + int(child) || (runs > 0 && make <= 0)) {
        out << "usage: import_recipients DATABASE FILE [--make N] [--runs R]\n";
        return 2;
    }
    if (runs == 0 && make > 0 && !makeFile(args[1], make)) {
        out << "cannot write " << args[1] << '\n';
        return 1;
    }
    const QFileInfo database(args[0]);
    if (!BenchDatabase::open(database, out, true))
        return 1;
    const int bookBefore = Database::CountRows(QStringLiteral("Qel_ZuziZozoClientList"));
    if (child) { // the first and the warm import of one fresh process
        const double first = importFile(args[1], out);
        const double warm = first < 0 ? -1 : importFile(args[2], out);
        if (warm < 0)
            return 1;
        out << "TIMES " << bookBefore << ' ' << first << ' ' << warm << '\n';
        return 0;
    }
    if (runs > 0) {
        Database::close();
        return firstAndWarm(app.applicationFilePath(), database.absoluteFilePath(), bookBefore,
                            args[1], make, runs, out);
    }
    const double ms = importFile(args[1], out);
    if (ms < 0)
        return 1;
    // 5 s for 100,000 rows, in proportion for another count.
    if (make >= 10000)
        BenchReport::timeAtMost(
            QStringLiteral("import of %L1 recipients%2")
                .arg(make)
                .arg(WorkbookReader::isWorkbook(args[1])
                         ? QStringLiteral(" (%1)").arg(QFileInfo(args[1]).suffix())
                         : QString()),
            ms, 5000.0 * make / 100000);
    return 0;
}
