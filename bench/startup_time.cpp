// Prints the time from process start to the first window shown, for the
// program (started from a copy of its program folder with an existing
// database) and, side by side, for a Qt program showing the same texts in the
// same faces (same_text_window) and for an empty one. The three are started in
// turn, run after run, so that a change in the machine's load falls on all
// three; wall time and processor time (user + system of the child) are both
// given, as wall time on a loaded machine says little.
// Target: at most 1.2 times the same-text program. The window counts as
// shown once it has painted.
//
// With --large FILE the program also starts on a copy of that database (a
// million rows), with its pages in the system's cache and with them evicted
// (posix_fadvise DONTNEED before each run): targets 1.2 and 2 times the
// start with a new database.
// The runs end themselves (the program gives up its lock first), and the
// benchmark checks that they leave no lock file behind.
#include "BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {
struct Start
{
    double wallMs = -1;
    double cpuMs = -1;
};

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Start timeToFirstWindow(const QString& program, const QString& workDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QEL_REPORT_FIRST_WINDOW"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    const double cpuBefore = childrenCpuMs();
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    Start start;
    while (start.wallMs < 0 && p.waitForReadyRead(30000)) {
        if (p.readAll().contains("first-window-shown"))
            start.wallMs = t.nsecsElapsed() / 1e6;
    }
    // Ends by itself once the window is shown; processor time counts once it has.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (start.wallMs >= 0)
        start.cpuMs = childrenCpuMs() - cpuBefore;
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Runs
{
    explicit Runs(QString path) : program(std::move(path)) {}
    QString program;
    std::vector<double> wall, cpu;
    bool failed = false;

    void startOnce(const QString& workDir)
    {
        const Start s = timeToFirstWindow(program, workDir);
        failed = failed || s.wallMs < 0;
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
    }
    double wallMs() const { return median(wall); }
    double cpuMs() const { return median(cpu); }
};

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir())
            copyFolder(info.filePath(), target);
        else
            QFile::copy(info.filePath(), target);
    }
}

// Drops the file's pages from the system's cache, as after a restart.
void evict(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

QString minMax(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("min %1, max %2").arg(*low, 0, 'f', 1).arg(*high, 0, 'f', 1);
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString benchDir = QCoreApplication::applicationDirPath();
    const QString appDir = QDir(benchDir + QStringLiteral("/../app")).absolutePath();
    QTemporaryDir dir;
    copyFolder(appDir, dir.path()); // the shipped files only
    QDir(dir.path() + QStringLiteral("/QelData")).removeRecursively();
    Runs program{dir.path() + QStringLiteral("/envelope-printer")};
    Runs sameText{benchDir + QStringLiteral("/same_text_window")};
    Runs empty{benchDir + QStringLiteral("/empty_window")};

    // The first start creates the database; the figure is for a normal start.
    timeToFirstWindow(program.program, dir.path());
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 && args.at(1).toInt() > 0 ? args.at(1).toInt() : 11;
    const qsizetype largeAt = args.indexOf(QStringLiteral("--large"));
    const QString largeSource = largeAt > 0 ? args.value(largeAt + 1) : QString();
    // A second program folder with a copy of the large database.
    QTemporaryDir largeDir;
    Runs large{largeDir.path() + QStringLiteral("/envelope-printer")};
    Runs evicted{large.program};
    const QString largeFile = largeDir.path() + QStringLiteral("/QelData/QelPostData.mdb");
    if (!largeSource.isEmpty()) {
        copyFolder(appDir, largeDir.path());
        QDir(largeDir.path() + QStringLiteral("/QelData")).removeRecursively();
        QDir().mkpath(largeDir.path() + QStringLiteral("/QelData"));
        QFile::copy(largeSource, largeFile);
        timeToFirstWindow(large.program, largeDir.path()); // adds what an older file lacks
    }
    const double loadBefore = loadAverage();
    for (int i = 0; i < runs; ++i) {
        program.startOnce(dir.path());
        sameText.startOnce(dir.path());
        empty.startOnce(dir.path());
        if (!largeSource.isEmpty()) {
            large.startOnce(largeDir.path());
            evict(largeFile);
            evicted.startOnce(largeDir.path());
        }
    }
    const double loadAfter = loadAverage();
    const QStringList locksLeft = QDir(dir.path() + QStringLiteral("/QelData"))
                                      .entryList({QStringLiteral("inuse-*.lock")}, QDir::Files);
    BenchReport::line(QStringLiteral("start-up benchmark: program locks left behind"),
                      QStringLiteral("none"), QString::number(locksLeft.size()), QString(),
                      locksLeft.isEmpty());

    if (program.failed || sameText.failed || empty.failed) {
        std::printf("start-up: no window was shown in some run (program %s, same-text %s, empty "
                    "%s)\n",
                    program.failed ? "failed" : "ok", sameText.failed ? "failed" : "ok",
                    empty.failed ? "failed" : "ok");
        BenchReport::line(QStringLiteral("start-up to first window"),
                          QStringLiteral("≤ 1.2× a same-text Qt program"),
                          QStringLiteral("no window"), QString(), false);
        return 1;
    }
    std::printf("start-up to first window, medians of %d interleaved runs (load average %.1f → "
                "%.1f):\n"
                "  program          %7.1f ms wall, %6.1f ms processor\n"
                "  same-text window %7.1f ms wall, %6.1f ms processor\n"
                "  empty window     %7.1f ms wall, %6.1f ms processor\n"
                "  ratio to same-text: wall %.2f, processor %.2f (target <= 1.20)\n",
                runs, loadBefore, loadAfter, program.wallMs(), program.cpuMs(), sameText.wallMs(),
                sameText.cpuMs(), empty.wallMs(), empty.cpuMs(),
                program.wallMs() / sameText.wallMs(), program.cpuMs() / sameText.cpuMs());
    const double ratio = program.wallMs() / sameText.wallMs();
    BenchReport::line(
        QStringLiteral("start-up to first window"), QStringLiteral("≤ 1.2× a same-text Qt program"),
        QStringLiteral("median %1 ms (%2), %3 ms processor (same-text program %4 ms (%5), %6 ms "
                       "processor; empty program %7 ms)")
            .arg(program.wallMs(), 0, 'f', 1)
            .arg(minMax(program.wall))
            .arg(program.cpuMs(), 0, 'f', 1)
            .arg(sameText.wallMs(), 0, 'f', 1)
            .arg(minMax(sameText.wall))
            .arg(sameText.cpuMs(), 0, 'f', 1)
            .arg(empty.wallMs(), 0, 'f', 1),
        QStringLiteral("%1 (processor %2)")
            .arg(ratio, 0, 'f', 2)
            .arg(program.cpuMs() / sameText.cpuMs(), 0, 'f', 2),
        ratio <= 1.2);
    std::printf("  (program min %.1f, max %.1f ms; same-text min %.1f, max %.1f ms)\n",
                *std::min_element(program.wall.begin(), program.wall.end()),
                *std::max_element(program.wall.begin(), program.wall.end()),
                *std::min_element(sameText.wall.begin(), sameText.wall.end()),
                *std::max_element(sameText.wall.begin(), sameText.wall.end()));
    if (largeSource.isEmpty())
        return 0;
    const qint64 mb = QFileInfo(largeFile).size() >> 20;
    for (const auto& [runsOf, title, limit] :
         {std::tuple<const Runs*, QString, double>{&large, QStringLiteral(" (warm)"), 1.2},
          std::tuple<const Runs*, QString, double>{
              &evicted, QStringLiteral(" first, fresh process, pages evicted"), 2.0}}) {
        if (runsOf->failed) {
            BenchReport::line(QStringLiteral("start-up with a %1 MB database%2").arg(mb).arg(title),
                              QStringLiteral("≤ %1× a new database").arg(limit),
                              QStringLiteral("no window"), QString(), false);
            continue;
        }
        const double r = runsOf->wallMs() / program.wallMs();
        BenchReport::line(QStringLiteral("start-up with a %1 MB database%2").arg(mb).arg(title),
                          QStringLiteral("≤ %1× a new database").arg(limit),
                          QStringLiteral("median %1 ms (%2; new database %3 ms)")
                              .arg(runsOf->wallMs(), 0, 'f', 1)
                              .arg(minMax(runsOf->wall))
                              .arg(program.wallMs(), 0, 'f', 1),
                          QStringLiteral("%1").arg(r, 0, 'f', 2), r <= limit);
    }
    return 0;
}
