// Prints how long creating a new database with its seed rows takes
// (target: under 200 ms).
#include "2-db/Database.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        // A new name for each run, so every creation starts without an existing file.
        const QString path = dir.filePath(QStringLiteral("db%1.mdb").arg(i));
        QElapsedTimer t;
        t.start();
        QString error;
        // One failure ends the benchmark before any result line is printed.
        if (!Database::createFile(path, &error)) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(error));
            return 1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    // Sorting puts the slowest run last. Of the ten values, index 5 is the upper of the two middle
    // ones, and that is the median reported and judged.
    std::sort(times.begin(), times.end());
    std::printf("database creation with seed: median %.1f ms, max %.1f ms (target < 200 ms)\n",
                times[times.size() / 2], times.back());
    BenchReport::timeAtMost(QStringLiteral("new database with seed rows (median)"),
                            times[times.size() / 2], 200);
    return 0;
}
