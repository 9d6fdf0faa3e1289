// export_sheet ROWS PATH: exports ROWS rows x 10 columns (last column hidden)
// to an .xls file and prints the time taken and the peak memory.
#include "SampleRows.h"
#include "components/GridModel.h"
#include "components/SheetExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int rows = args.value(1).toInt(&ok);
    if (args.size() != 3 || !ok || rows < 0) {
        std::fprintf(stderr, "usage: export_sheet ROWS PATH\n");
        return 2;
    }
    GridModel grid;
    int next = 0;
    grid.showRows(SampleRows::captions(), [&](QStringList& row) {
        if (next >= rows)
            return false;
        row = SampleRows::row(next++);
        return true;
    });
    grid.setColumnHidden(grid.columns(), true);

    QElapsedTimer timer;
    timer.start();
    QString reason;
    const bool exported = ExportGridToSheet(grid, args.at(2), QStringLiteral("Sheet 1"), &reason);
    const qint64 ms = timer.elapsed();
    std::printf("export of %d rows x %d columns: %lld ms\n", rows, grid.columns(),
                static_cast<long long>(ms));
    std::printf("peak memory: %.1f MiB\n", SampleRows::peakMemoryMiB());
    if (!exported) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}
