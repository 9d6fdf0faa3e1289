// The envelope form opened on a large address book, beside the same form on a
// small one: the time to show it, the peak memory, and one keystroke of the
// organisation list's matches. Runs alternate between the two files.
//   QT_QPA_PLATFORM=offscreen envelope_form_open LARGE SMALL [--times N]
// Both files are made by make_recipients_db.
#include "1-platform/AppPaths.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "4-widgets/DropDownList.h"
#include "6-envelope/ui/FrmPost.h"
#include "BenchReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Stands in for the message boxes, which would wait for an answer in an unattended run. Each
// message goes to stderr and is answered Ok, and one is enough to make the program exit with 1.
struct CountingBoxes : MessageBoxBackend
{
    int shown = 0;
    MsgAnswer show(QObject*, const MessageShown& m) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return MsgAnswer::Ok;
    }
};

// Gives 0 for an empty list; an even count averages the middle pair.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A field of /proc/self/status in megabytes.
double statusMb(const char* key)
{
    // The key includes its colon, as in "RssAnon:", so that the number starts right after it. atof
    // skips the blanks and stops at the unit: a line with 51200 kB gives 50 MB. A file that can't
    // be opened or a field that isn't there gives 0.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atof(line + n);
            break;
        }
    std::fclose(f);
    return kb / 1024.0;
}

// The figures of one address book, gathered over all its runs: the times are kept one by one for
// the median, the memory as its highest value, and the number of matches from the latest run.
struct Timing
{
    QList<double> open, keystroke;
    int offered = 0;
    // The process's own memory with the form open (RssAnon): the database
    // file's pages that SQLite maps are the system's file cache, shared and
    // dropped under pressure, and the open's quick check touches them all.
    double heapMb = 0;
};

// One run on one file: opens the database, times the form and a keystroke, and closes the database
// again, so the next run can take the other file. Returns false if the database can't be opened.
bool measureOnce(const QString& file, Timing* timing)
{
    QString error;
    if (!Database::open(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    {
        // Started after the database is open, so the figure is the form's alone. The enclosing
        // block destroys the form before the database is closed.
        QElapsedTimer t;
        t.start();
        FrmPost form;
        form.show();
        QCoreApplication::processEvents();
        timing->open << t.nsecsElapsed() / 1e6;

        auto* org = form.findChild<DropDownList*>(QStringLiteral("CmbClientName"));
        // Focus is set before the timer restarts, so its cost stays out of the keystroke.
        org->setFocus();
        t.restart();
        // No key code, only the text, which is what the line edit inserts. Sent straight to the
        // line edit, the event is handled within the call; the processEvents that follows lets
        // queued work finish inside the measured time.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("北"));
        QApplication::sendEvent(org->lineEdit(), &key);
        QCoreApplication::processEvents();
        timing->keystroke << t.nsecsElapsed() / 1e6;
        timing->offered = int(org->suggestions().size());
        // Read while the form still exists, so that what it holds is counted.
        timing->heapMb = std::max(timing->heapMb, statusMb("RssAnon:"));
    }
    Database::close();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is named, even where a display is available.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int times = 7;
    const qsizetype t = args.indexOf(QStringLiteral("--times"));
    if (t >= 0 && t + 1 < args.size()) {
        times = qMax(1, args[t + 1].toInt());
        args.remove(t, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: envelope_form_open LARGE SMALL [--times N]\n");
        return 2;
    }
    // Made absolute before the files are opened in turn.
    const QString large = QFileInfo(args[0]).absoluteFilePath();
    const QString small = QFileInfo(args[1]).absoluteFilePath();
    AppPaths::setAppFolder(QDir::cleanPath(app.applicationDirPath() + QStringLiteral("/../app")) +
                           QLatin1Char('/'));
    CountingBoxes boxes;
    MessageBox::setBackend(&boxes);

    QString error;
    // Opened once beforehand only to count the recipients for the report, and closed so that each
    // run opens its own file.
    if (!Database::open(large, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const int rows = Database::CountRows(QStringLiteral("Qel_ZuziZozoClientList"));
    Database::close();

    Timing big, base;
    // Large and small take turns, so a slow drift of the machine's speed touches both medians
    // alike.
    for (int i = 0; i < times; ++i) {
        if (!measureOnce(large, &big) || !measureOnce(small, &base))
            return 1;
    }
    const double peak = BenchReport::peakMemoryMb();
    const double a = median(big.open), b = median(base.open);
    std::printf("envelope form at %d recipients: open %.1f ms (small book %.1f ms), keystroke "
                "%.1f ms offering %d (small book %.1f ms), peak memory %.0f MB\n",
                rows, a, b, median(big.keystroke), big.offered, median(base.keystroke), peak);
    // Uses line() directly because the time helper leaves the ratio column empty. Medians of 90 ms
    // and 60 ms show as 1.50; a baseline of 0 shows as 0.00 and isn't divided by. The verdict
    // rests on the large book's time alone.
    BenchReport::line(
        QStringLiteral("envelope form open at %1 recipients").arg(rows), QStringLiteral("≤ 150 ms"),
        QStringLiteral("%1 ms").arg(a, 0, 'f', 1),
        QStringLiteral("%1 (small book %2 ms)").arg(b > 0 ? a / b : 0, 0, 'f', 2).arg(b, 0, 'f', 1),
        a <= 150);
    std::printf("process peak resident memory %.0f MB (with the mapped database file)\n", peak);
    // Judged on the process's own memory, not on the peak printed above, which includes mapped
    // pages of the database files.
    BenchReport::memoryAtMost(
        QStringLiteral("envelope form at %1 recipients: memory (RssAnon)").arg(rows), big.heapMb,
        80);
    const double k = median(big.keystroke), kb = median(base.keystroke);
    BenchReport::line(
        QStringLiteral("envelope form: matches on a keystroke at %1 recipients").arg(rows),
        QStringLiteral("≤ 50 ms"), QStringLiteral("%1 ms").arg(k, 0, 'f', 1),
        QStringLiteral("%1 (small book %2 ms)")
            .arg(kb > 0 ? k / kb : 0, 0, 'f', 2)
            .arg(kb, 0, 'f', 1),
        k <= 50);
    MessageBox::setBackend(nullptr);
    return boxes.shown > 0 ? 1 : 0;
}
