// Imports a CSV, .xls or .xlsx file into the address book of a database as 导入收信人 does,
// with the headings matched automatically and duplicates skipped, and
// prints the rows imported, skipped and refused and the time, then every
// refused row and every row stored with a warning (a postal code that does
// not fit its address), each with its line and the reason.
//   import_recipients DATABASE FILE [--make N]
// --make N first writes FILE: N recipients with the export's headings, as a
// UTF-8 CSV or, for a FILE ending in .xlsx, as the program's own .xlsx export
// writes them (for the 100,000-row figures).

#include "2-db/Database.h"
#include "3-components/CsvText.h"
#include "3-components/GridModel.h"
#include "3-components/WorkbookReader.h"
#include "3-components/XlsxWorkbookWriter.h"
#include "6-addressbook/RecipientImport.h"
#include "BenchDatabase.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
bool makeFile(const QString& path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text =
        "收信人编号,收信人姓名,收信人称呼,收信人单位名称,收信人地址,联系电话,邮政编码\r\n";
    const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    for (int i = 0; i < rows; ++i) {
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
    if (args.size() != 2) {
        out << "usage: import_recipients DATABASE FILE [--make N]\n";
        return 2;
    }
    if (make > 0 && !makeFile(args[1], make)) {
        out << "cannot write " << args[1] << '\n';
        return 1;
    }
    const QFileInfo database(args[0]);
    if (!BenchDatabase::open(database, out, true))
        return 1;
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        out << "cannot read " << args[1] << '\n';
        return 1;
    }
    const int bookBefore = Database::CountRows(QStringLiteral("Qel_ZuziZozoClientList"));
    QString error;
    QElapsedTimer timer;
    timer.start();
    CsvText::Table table;
    if (WorkbookReader::isWorkbook(args[1])) {
        table = WorkbookReader::read(args[1]);
    } else {
        const QByteArray bytes = file.readAll();
        table = CsvText::parse(bytes, CsvText::detect(bytes));
    }
    if (!table.ok()) {
        out << table.error << '\n';
        return 1;
    }
    if (table.rows.isEmpty()) {
        out << "the file holds no rows\n";
        return 1;
    }
    RecipientImport::Result result;
    if (!RecipientImport::run(table, RecipientImport::matchHeadings(table.rows.first()),
                              RecipientImport::Duplicates::Skip, &result, &error)) {
        out << "import failed: " << error << '\n';
        return 1;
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
    if (table.rows.size() - 1 == 1000)
        BenchReport::timeAtMost(
            QStringLiteral("import of 1,000 recipients into a book of %1").arg(bookBefore), ms,
            500);
    if (table.rows.size() - 1 == 100000)
        BenchReport::timeAtMost(WorkbookReader::isWorkbook(args[1])
                                    ? QStringLiteral("import of 100,000 recipients (%1)")
                                          .arg(QFileInfo(args[1]).suffix())
                                    : QStringLiteral("import of 100,000 recipients"),
                                ms, 5000);
    return 0;
}
