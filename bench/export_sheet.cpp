// export_sheet ROWS PATH [CSV]: exports ROWS rows x 10 columns (last column
// hidden) to an .xls file and prints the time taken and the peak memory. With
// CSV the same rows are also written there (untimed), for comparisons.
#include "3-components/GridModel.h"
#include "3-components/SheetExport.h"
#include "BenchReport.h"
#include "SampleRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    // value() gives an empty string for a missing argument, which fails the conversion and leads
    // to the usage text. Zero rows are allowed.
    const int rows = args.value(1).toInt(&ok);
    if (args.size() < 3 || args.size() > 4 || !ok || rows < 0) {
        std::fprintf(stderr, "usage: export_sheet ROWS PATH [CSV]\n");
        return 2;
    }
    GridModel grid;
    int next = 0;
    // The grid asks for one row at a time; returning false ends the filling, at the first call if
    // ROWS is 0.
    grid.showRows(SampleRows::captions(), [&](QStringList& row) {
        if (next >= rows)
            return false;
        row = SampleRows::row(next++);
        return true;
    });
    grid.setHidden(grid.columnCount() - 1, true);

    // Written before the timer starts, so the comparison file doesn't count towards the export
    // time. It does come before the peak memory is read.
    if (args.size() == 4) {
        QFile csv(args.at(3));
        if (!csv.open(QIODevice::WriteOnly))
            return 2;
        for (int r = 0; r < grid.rowCount(); ++r) {
            QStringList fields = grid.cellTexts(r);
            for (QString& f : fields)
                f = '"' + QString(f).replace('"', "\"\"") + '"';
            csv.write(fields.join(',').toUtf8() + "\n");
        }
    }

    QElapsedTimer timer;
    timer.start();
    QString reason;
    const bool exported = ExportGridToSheet(grid, args.at(2), QStringLiteral("Sheet 1"), &reason);
    const qint64 ms = timer.elapsed();
    std::printf("export of %d rows x %d columns: %lld ms\n", rows, grid.columnCount(),
                static_cast<long long>(ms));
    // The peak covers the whole process, including the filled grid, not the export alone.
    std::printf("peak memory: %.1f MiB\n", SampleRows::peakMemoryMiB());
    BenchReport::timeAtMost(
        QStringLiteral("export of %1 rows × %2 columns to .xls").arg(rows).arg(grid.columnCount()),
        double(ms), 2000);
    if (!exported) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}
