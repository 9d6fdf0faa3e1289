// grid_bench [ROWS] [--query]: how long the grid takes to show ROWS rows x 10
// columns (offscreen, until painted) and to sort them by a caption click, and
// the peak memory. With --query the rows come from an SQLite query.
#include "3-components/GridModel.h"
#include "4-widgets/DataGrid.h"
#include "BenchReport.h"
#include "PaintWatcher.h"
#include "SampleRows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {
// Clicks the caption of the given column, counted from 1, and returns the milliseconds from just
// before the click until waitForPaint sees the list's viewport painted. The events go straight to
// the header's viewport, so no real pointer or window system takes part.
qint64 clickCaption(DataGrid& grid, PaintWatcher& watcher, int column)
{
    QHeaderView* header = grid.view()->horizontalHeader();
    // Header sections count from 0, so column 2 is section 1. The point lies 5 pixels inside the
    // section's left edge, halfway down the header, in viewport coordinates as the events need.
    const QPoint at(header->sectionViewportPosition(column - 1) + 5, header->height() / 2);
    QElapsedTimer timer;
    timer.start();
    QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The buttons argument is the state after the event: the left button is still held in the
    // press, and nothing is held once it is released.
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QApplication::sendEvent(header->viewport(), &release);
    waitForPaint(watcher, grid.view()->viewport());
    return timer.elapsed();
}
} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // ROWS counts only as the first argument: "5000 --query" gives 5000 rows, while "--query 5000"
    // falls back to 100000.
    const int rows = args.size() > 1 && !args.at(1).startsWith("--") ? args.at(1).toInt() : 100000;
    const bool fromQuery = args.contains(QStringLiteral("--query"));

    // Stays null when the rows are generated in memory; the branches below test it to choose the
    // source.
    QSqlQuery* query = nullptr;
    if (fromQuery) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery create(db);
        create.exec("CREATE TABLE t (a TEXT, b TEXT, c TEXT, d TEXT, e TEXT, f TEXT, g TEXT, "
                    "h TEXT, i TEXT, id INTEGER PRIMARY KEY)");
        // One transaction around all inserts, so that SQLite doesn't commit after every row.
        // Filling the table is in none of the timings.
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < rows; ++i) {
            const QStringList r = SampleRows::row(i);
            // The first nine values are the sample texts; the tenth is the integer key, so row 0
            // gets id 1 and the last row gets id ROWS.
            for (int c = 0; c < 10; ++c)
                insert.bindValue(c, c == 9 ? QVariant(i + 1) : QVariant(r.at(c)));
            insert.exec();
        }
        db.commit();
        query = new QSqlQuery(db);
        // Set before the query is executed, so that the driver needn't keep rows already passed.
        // The price is that the query can't go back and must be executed again for a second pass.
        query->setForwardOnly(true);
    }

    DataGrid grid;
    grid.resize(1280, 800);
    PaintWatcher watcher;
    // Installed before the grid is first shown, so that the watcher is there for that paint too.
    grid.view()->viewport()->installEventFilter(&watcher);
    // Fonts and the platform are set up once per program, not per list: show
    // the empty grid first so that the timing below is the list's alone.
    grid.setCaptions(SampleRows::captions());
    grid.show();
    waitForPaint(watcher, grid.view()->viewport());
    // A peak never falls, so this is the floor for the later figure. In a query run the filled
    // in-memory table is already part of it.
    const double memoryBefore = SampleRows::peakMemoryMiB();

    // The id is SQLite's own row key, so ORDER BY id follows the table without a separate sort.
    const QString select = QStringLiteral(
        "SELECT a as 收信人编号, b as 收信人姓名, c as 收信人助记码, d as 收信人称呼, "
        "e as 收信人单位名称, f as 单位助记码, g as 收信人地址, h as 联系电话, "
        "i as 邮政编码, id as FID FROM t ORDER BY id");
    // What reading the rows costs without any grid, for comparison.
    qint64 sourceMs = 0;
    {
        QElapsedTimer source;
        source.start();
        if (query) {
            query->exec(select);
            while (query->next())
                for (int c = 0; c < 10; ++c)
                    query->value(c).toString();
        } else {
            for (int i = 0; i < rows; ++i)
                SampleRows::row(i);
        }
        sourceMs = source.elapsed();
    }

    QElapsedTimer timer;
    timer.start();
    if (query) {
        // The comparison pass left the forward-only query behind its last row, so it is executed
        // afresh, inside the timing.
        query->exec(select);
        grid.showQuery(*query);
    } else {
        int next = 0;
        // Called once per row: with ROWS at 3 it fills rows 0, 1 and 2, and the fourth call
        // returns false to end the list.
        grid.model()->showRows(SampleRows::captions(), [&](QStringList& row) {
            if (next >= rows)
                return false;
            row = SampleRows::row(next++);
            return true;
        });
    }
    grid.setColumnHidden(10, true);
    // Both figures come from the same running timer, so the later one includes this: 120 ms here
    // and 200 ms shown means 80 ms of painting.
    const qint64 loadMs = timer.elapsed();
    waitForPaint(watcher, grid.view()->viewport());
    const qint64 showMs = timer.elapsed();
    // Read before the sorts, so that the reported peak is that of filling and showing alone.
    const double memoryShown = SampleRows::peakMemoryMiB();

    grid.setCaptionSorting(true);
    const qint64 sortName = clickCaption(grid, watcher, 2);     // Chinese names, pinyin order
    // Relies on the click just before it having sorted the same column.
    const qint64 sortNameDesc = clickCaption(grid, watcher, 2); // second click: descending
    const qint64 sortNumber = clickCaption(grid, watcher, 1);   // numbers by value
    const qint64 sortAddress = clickCaption(grid, watcher, 7);  // mixed text

    std::printf("rows: %d x %d columns (%s)\n", grid.rows(), grid.columns(),
                fromQuery ? "from an SQLite query" : "generated in memory");
    std::printf("show until painted: %lld ms (rows into the grid %lld ms, then painting %lld ms)\n",
                static_cast<long long>(showMs), static_cast<long long>(loadMs),
                static_cast<long long>(showMs - loadMs));
    std::printf("reading the same rows without a grid: %lld ms\n",
                static_cast<long long>(sourceMs));
    std::printf("peak memory: %.1f MiB (%.1f MiB before filling)\n", memoryShown, memoryBefore);
    std::printf("sort by caption click, names ascending: %lld ms\n",
                static_cast<long long>(sortName));
    std::printf("sort by caption click, names descending: %lld ms\n",
                static_cast<long long>(sortNameDesc));
    std::printf("sort by caption click, numbers: %lld ms\n", static_cast<long long>(sortNumber));
    std::printf("sort by caption click, addresses: %lld ms\n", static_cast<long long>(sortAddress));
    const QString source =
        fromQuery ? QStringLiteral("from a query") : QStringLiteral("from memory");
    BenchReport::timeAtMost(QStringLiteral("grid of %1 × %2 %3: shown")
                                .arg(grid.rows())
                                .arg(grid.columns())
                                .arg(source),
                            double(showMs), 300);
    // The figure is in MiB and the target in MB, hence the factor 1024 × 1024 / 1000000: 143 MiB
    // is 149.9 MB and fits, 144 MiB is 151.0 MB and doesn't.
    BenchReport::memoryAtMost(QStringLiteral("grid of %1 × %2 %3: peak memory")
                                  .arg(grid.rows())
                                  .arg(grid.columns())
                                  .arg(source),
                              memoryShown * 1.048576, 150);
    // One slow sort is enough to miss the target: the largest of the four times is compared, not
    // their mean.
    BenchReport::timeAtMost(
        QStringLiteral("grid of %1 rows %2: slowest caption sort").arg(grid.rows()).arg(source),
        double(std::max({sortName, sortNameDesc, sortNumber, sortAddress})), 500);
    // The last click was on the addresses, so this row shows which address came out on top.
    std::printf("first row after the last sort: %s\n",
                qPrintable(grid.rowTexts(1).join(QStringLiteral(" | "))));
    delete query;
    return 0;
}
