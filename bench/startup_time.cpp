// Prints the time from process start to the first window shown, for the
// program (started from a copy of its program folder with an existing
// database) and, side by side, for a Qt program showing the same texts in the
// same faces (same_text_window) and for an empty one.
// Target: at most 1.2 times the same-text program.
#include "BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double timeToFirstWindow(const QString& program, const QString& workDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QEL_REPORT_FIRST_WINDOW"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    while (p.waitForReadyRead(10000)) {
        if (p.readAll().contains("first-window-shown")) {
            const double ms = t.nsecsElapsed() / 1e6;
            p.waitForFinished(5000);
            return ms;
        }
    }
    p.kill();
    p.waitForFinished();
    return -1;
}

double median(const QString& program, const QString& workDir, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = timeToFirstWindow(program, workDir);
        if (ms < 0)
            return -1;
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir())
            copyFolder(info.filePath(), target);
        else
            QFile::copy(info.filePath(), target);
    }
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString benchDir = QCoreApplication::applicationDirPath();
    const QString appDir = QDir(benchDir + QStringLiteral("/../app")).absolutePath();
    QTemporaryDir dir;
    copyFolder(appDir, dir.path());
    QDir(dir.path()).removeRecursively(); // start from the shipped files only
    copyFolder(appDir, dir.path());
    QDir(dir.path() + QStringLiteral("/QelData")).removeRecursively();
    const QString program = dir.path() + QStringLiteral("/envelope-printer");
    const QString empty = benchDir + QStringLiteral("/empty_window");
    const QString sameText = benchDir + QStringLiteral("/same_text_window");

    // The first start creates the database; the figure is for a normal start.
    timeToFirstWindow(program, dir.path());
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 11;
    const double programMs = median(program, dir.path(), runs);
    const double emptyMs = median(empty, dir.path(), runs);
    const double sameTextMs = median(sameText, dir.path(), runs);
    if (programMs < 0 || emptyMs < 0 || sameTextMs < 0) {
        std::printf("start-up: no window was shown (program %.1f ms, empty %.1f ms)\n", programMs,
                    emptyMs);
        BenchReport::line(QStringLiteral("start-up to first window"),
                          QStringLiteral("≤ 1.2× a same-text Qt program"), QStringLiteral("no window"),
                          QString(), false);
        return 1;
    }
    std::printf("start-up to first window: program %.1f ms, same-text Qt program %.1f ms "
                "(ratio %.2f, target <= 1.20), empty Qt program %.1f ms (ratio %.2f)\n",
                programMs, sameTextMs, programMs / sameTextMs, emptyMs, programMs / emptyMs);
    BenchReport::line(QStringLiteral("start-up to first window"),
                      QStringLiteral("≤ 1.2× a same-text Qt program"),
                      QStringLiteral("%1 ms (same-text program %2 ms, empty program %3 ms)")
                          .arg(programMs, 0, 'f', 1)
                          .arg(sameTextMs, 0, 'f', 1)
                          .arg(emptyMs, 0, 'f', 1),
                      QStringLiteral("%1").arg(programMs / sameTextMs, 0, 'f', 2),
                      programMs <= 1.2 * sameTextMs);
    return 0;
}
