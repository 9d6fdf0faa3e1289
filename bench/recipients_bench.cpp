// The address book with many recipients: opening the list, scrolling it and
// sorting it by a caption, one keystroke of filtering and the look-up of
// Enter in the envelope form's organisation list, and the export. Each
// figure is the median of several runs with min and max; each look-up and
// keystroke has a warm row and a "first" row (a fresh process each run),
// with the sqlite3 tool beside running the same work on the same file (the
// first 500 matches' FIDs, or the first screen's rows).
//   QT_QPA_PLATFORM=offscreen recipients_bench DATABASE [--no-export] [--warm-filter]
// DATABASE is made by make_recipients_db (100,000 recipients by default).
#include "1-platform/AppPaths.h"
#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "3-components/GridModel.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/DropDownList.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/ReadingCodes.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-envelope/ui/FrmPost.h"
#include "BaselineSql.h"
#include "BenchReport.h"
#include "ChooserCloser.h"
#include "PaintWatcher.h"
#include "SampleNames.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Answers each message box at once, Yes to a Yes/No question and Ok to the rest, so that no run
// waits for a person. The texts are kept because the export part prints the first one. It is
// handed over by pointer, so it has to outlive the windows that show messages.
struct Boxes : MessageBoxBackend
{
    QStringList texts;
    MsgAnswer show(QObject*, const MessageShown& m) override
    {
        texts << m.text;
        return m.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
};

// Answers a file dialog with the path set beforehand. `answer` stays empty until the export part
// sets it.
struct Files : FileDialogBackend
{
    QString answer;
    QString ask(QObject*, const FileDialogRequest&) override { return answer; }
};

// Finds a line of /proc/self/status by its start and turns its kB into MB: "VmHWM: 153600 kB"
// gives 150. The key needs its colon, because the rest of the line is read as the number. A key
// that is not found gives 0.
double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Takes a copy, so the caller's figures keep their order. An even count gives the upper of the two
// middle values, and an empty list gives 0. Since 0 would meet any time limit, rows that may have
// no figures check for an empty list themselves.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// "median M ms (min A, max B)".
QString spread(const QList<double>& v)
{
    if (v.isEmpty())
        return QStringLiteral("no figure");
    // Both iterators are valid to read because the empty list has already returned.
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("median %1 ms (min %2, max %3)")
        .arg(median(v), 0, 'f', 1)
        .arg(*low, 0, 'f', 1)
        .arg(*high, 0, 'f', 1);
}

// Processor time of this process (user + system), in ms.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Work of all threads is added up, so the figure can exceed the elapsed time when a background
    // thread runs beside the window. 1 s and 250,000 µs make 1,250 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The sqlite3 tool's own timing of a query ("Run Time: real"), in ms.
double sqliteCliMs(const QString& file, const QString& sql)
{
    // Each call starts a new sqlite3 process, but the figure is the tool's own time for the
    // statement, so starting the process is not in it.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file});
    // The rows go to /dev/null, which leaves the timer line to be found on standard output.
    p.write(QStringLiteral(".timer on\n.output /dev/null\n%1;\n").arg(sql).toUtf8());
    // The end of input is what makes the tool exit; without it the wait below would last its full
    // minute.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(out);
    // The tool reports seconds: 0.012 becomes 12 ms. Without a timer line, for instance when
    // sqlite3 is not installed, the result is -1, which firstTimes leaves out.
    return m.hasMatch() ? m.captured(1).toDouble() * 1000.0 : -1;
}

// Also the LIMIT of the sqlite3 statements, so that the tool is measured on one screen of rows
// too.
const int kScreen = 200;     // the list's first screen (FrmCorp)
const int kChooserPage = 50; // the rows the chooser reads first

// The first screen of the list's filter: its rows, as the list shows them.
QString screenSql(const QString& column, const QString& text)
{
    // The inner statement picks at most kScreen matching FIDs, and the outer one reads the shown
    // columns of just those rows. The search covers the column together with those that
    // withReadingColumns adds to it.
    return QStringLiteral(
               "SELECT FClientID, FClientName, FClientNameZJF, FClientChengHu, FClientCorpName, "
               "FClientCorpZJF, FClientAdd, FClientPhone, FClientYouBian, FID FROM "
               "Qel_ZuziZozoClientList WHERE FID IN (%1)")
        .arg(BaselineSql::firstMatches(RecipientReadings::withReadingColumns({column}), text,
                                       kScreen));
}

// In a fresh process (--first): the list opened, the first look-up, or the
// first filter keystroke in the list, timed alone; prints "FIRST ms matches
// complete".
int firstTouch(const QString& file, const QString& what, const QString& column,
               const QString& typed)
{
    QString error;
    if (!Database::open(file, &error)) {
        std::printf("cannot open: %s\n", qPrintable(error));
        return 1;
    }
    // Set before a window exists, so that a message cannot stop a process that nobody watches.
    Boxes boxes;
    MessageBox::setBackend(&boxes);
    if (what == QLatin1String("enter")) {
        QList<int> fids;
        QList<RecipientLookup::Match> matches;
        bool complete = true;
        QElapsedTimer t;
        t.start();
        // The elapsed time covers both the search and the reading of the first 50 matches, as it
        // does for the warm look-up in main(). `complete` becomes the third figure, by which
        // firstTimes counts the runs that had only the first matches.
        RecipientLookup::findRecipients(typed, &fids, &complete, nullptr);
        RecipientLookup::readMatches(fids.mid(0, kChooserPage), &matches, nullptr);
        std::printf("FIRST %.3f %lld %d\n", t.nsecsElapsed() / 1e6, (long long)fids.size(),
                    int(complete));
        return 0;
    }
    if (what == QLatin1String("list")) { // opened, to its first screen painted
        QElapsedTimer t;
        t.start();
        // The timer is already running, so building the window belongs to the figure. The watcher
        // is installed before show(), which keeps the first paint from being missed.
        FrmCorp w(FrmCorp::Mode::Maintain);
        PaintWatcher painted;
        w.grid()->view()->viewport()->installEventFilter(&painted);
        w.show();
        while (!painted.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The trailing 1 fills the "complete" field, which has no meaning for the list but which
        // firstTimes expects.
        std::printf("FIRST %.3f %d 1\n", t.nsecsElapsed() / 1e6, w.grid()->rows());
        return 0;
    }
    // Anything other than "enter" and "list" is taken as a filter keystroke. The window is built
    // and shown before the timer starts, so opening it is not counted.
    FrmCorp w(FrmCorp::Mode::Maintain);
    w.show();
    QCoreApplication::processEvents();
    auto* conditions = w.findChild<QComboBox*>(QStringLiteral("CmbConditions"));
    auto* text = w.findChild<QLineEdit*>(QStringLiteral("TxtConditions"));
    // In the warm part, main() waits for the read that choosing a condition starts. Here nothing
    // waits, so the keystroke's time includes whatever it still needs from that read.
    conditions->setCurrentIndex(conditions->findText(column));
    QElapsedTimer t;
    t.start();
    // setText() emits textChanged before it returns, so the filtering done in its handler falls
    // inside the timed span, and the one event pass after it adds the work that was posted.
    text->setText(typed);
    QCoreApplication::processEvents();
    std::printf("FIRST %.3f %d 1\n", t.nsecsElapsed() / 1e6, w.grid()->rows());
    return 0;
}

// The first touch in several fresh processes of this program; the sqlite3
// tool's first run of the same statement (a fresh process each) beside it.
struct FirstTimes
{
    // The two lists can differ in length: a run whose process printed no figures is left out of
    // `ours`, and a failed tool run out of `tool`.
    QList<double> ours, tool;
    // From the last run that answered, not a sum over the runs.
    qint64 matches = 0;
    int incomplete = 0; // runs that answered with the first matches only
};

// Runs this program five times with --first, each time followed by the tool on the same file.
// `what` chooses the branch in firstTouch. `entry` is the text of the condition as the combo box
// shows it, not a column name, and is empty for "list" and "enter".
FirstTimes firstTimes(const QString& file, const QString& what, const QString& entry,
                      const QString& typed, const QString& sql)
{
    FirstTimes times;
    for (int run = 0; run < 5; ++run) {
        QProcess p;
        // Empty texts are still passed as arguments, so the child has its six and main() takes the
        // --first way.
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--first"), file, what, entry, typed});
        p.waitForFinished(300000);
        // Anything printed before the marker is dropped. Without a marker the rest is empty and
        // splits into a single part, so the test below leaves that run out.
        const QStringList parts = QString::fromUtf8(p.readAllStandardOutput())
                                      .section(QStringLiteral("FIRST "), 1)
                                      .split(QLatin1Char(' '));
        if (parts.size() >= 3) {
            times.ours << parts.at(0).toDouble();
            times.matches = parts.at(1).toLongLong();
            // The comparison adds 1 for a run that ended in "0". The field is trimmed because the
            // line break is still attached to it.
            times.incomplete += parts.at(2).trimmed() == QLatin1String("0");
        }
        const double tool = sqliteCliMs(file, sql);
        if (tool >= 0)
            times.tool << tool;
    }
    return times;
}
// The "… first, fresh process" row of a look-up or keystroke (within 50 ms),
// with the sqlite3 tool's same work (`baseline`) beside it.
void reportFirst(const QString& figure, const QString& baseline, const QString& found,
                 const FirstTimes& first)
{
    // With no figures the median would be 0 and pass the limit, hence the test for an empty list
    // beside it.
    BenchReport::line(figure + QStringLiteral(" first, fresh process"),
                      QStringLiteral("≤ 50 ms (sqlite3, %1, beside)").arg(baseline),
                      QStringLiteral("%1, %2 %3 at first (sqlite3 %4)")
                          .arg(spread(first.ours))
                          .arg(first.matches)
                          .arg(found, spread(first.tool)),
                      QString(), !first.ours.isEmpty() && median(first.ours) <= 50);
}
} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the QApplication is constructed, so it has to be set before. A platform
    // chosen by the caller is kept, and an empty or absent one becomes offscreen.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The child processes started by firstTimes come in here. The test stands before the normal
    // start, because such a process has to open the database itself and do nothing else that would
    // warm it.
    if (argc >= 6 && qstrcmp(argv[1], "--first") == 0)
        return firstTouch(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromUtf8(argv[4]), QString::fromUtf8(argv[5]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: recipients_bench DATABASE\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // cleanPath resolves the ".." and also drops a trailing slash, so the slash is added
    // afterwards.
    AppPaths::setAppFolder(QDir::cleanPath(app.applicationDirPath() + QStringLiteral("/../app")) +
                           QLatin1Char('/'));
    QString error;
    if (!Database::open(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Both backends are locals of main() declared ahead of the windows, so they outlive each
    // window that uses them.
    Boxes boxes;
    MessageBox::setBackend(&boxes);
    Files files;
    FileDialog::setBackend(&files);
    const int total = Database::CountRows(QStringLiteral("Qel_ZuziZozoClientList"));
    std::printf("recipients: %d\n", total);
    // --warm-filter: the warm filter keystrokes only (while working on them).
    const bool warmFilterOnly = app.arguments().contains(QStringLiteral("--warm-filter"));
    // Goes into the row names: 1,000,000 recipients or more read "1M", fewer are written out, such
    // as "100000".
    const QString size = total >= 1000000 ? QStringLiteral("1M") : QString::number(total);

    // 1. Opening the list.
    if (!warmFilterOnly) {
        const double rssBefore = statusMb("VmRSS:");
        QList<double> times;
        // Each run builds a new window, which is destroyed at the end of the pass. The first pass
        // also pays for whatever this process has not loaded yet, and the median of three keeps
        // that from deciding the figure.
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = cpuMs();
            FrmCorp w(FrmCorp::Mode::Maintain);
            w.show();
            QCoreApplication::processEvents();
            times << t.nsecsElapsed() / 1e6;
            std::printf("open list: %.0f ms, cpu %.0f ms\n", times.last(), cpuMs() - cpu0);
            if (run == 0)
                std::printf("open list: %d rows shown\n", w.grid()->rows());
        }
        std::printf("open list: %.0f ms median of 3 (target 200 ms); peak RSS %.0f MB "
                    "(target 150 MB), RSS before opening %.0f MB\n",
                    median(times), statusMb("VmHWM:"), rssBefore);
        BenchReport::line(QStringLiteral("recipient list of %1: first screen (3 runs)").arg(size),
                          QStringLiteral("≤ 200 ms"), spread(times), QString(),
                          median(times) <= 200);
        // VmHWM is the peak of the whole process so far and does not go down. It has to be read
        // here, before the later parts load whole columns into memory, or those would be charged
        // to the list.
        BenchReport::memoryAtMost(QStringLiteral("recipient list of %1: peak memory").arg(size),
                                  statusMb("VmHWM:"), 150);
        // There is no condition and no text for "list". The tool's statement reads one screen of
        // rows in FID order.
        const FirstTimes first =
            firstTimes(file, QStringLiteral("list"), QString(), QString(),
                       QStringLiteral("SELECT FClientID, FClientName, FClientNameZJF, "
                                      "FClientChengHu, FClientCorpName, FClientCorpZJF, "
                                      "FClientAdd, FClientPhone, FClientYouBian, FID FROM "
                                      "Qel_ZuziZozoClientList ORDER BY FID LIMIT %1")
                           .arg(kScreen));
        std::printf("open list first, fresh process: %s; sqlite3 tool first %s\n",
                    qPrintable(spread(first.ours)), qPrintable(spread(first.tool)));
        BenchReport::line(
            QStringLiteral("recipient list of %1: first screen first, fresh process").arg(size),
            QStringLiteral("≤ 200 ms (sqlite3, one screen, beside)"),
            QStringLiteral("%1 (sqlite3 %2)").arg(spread(first.ours), spread(first.tool)),
            QString(), !first.ours.isEmpty() && median(first.ours) <= 200);
    }

    // 1b. Scrolling page by page through the list, and to its end; sorting
    // by a caption.
    if (!warmFilterOnly) {
        FrmCorp w(FrmCorp::Mode::Maintain);
        // A fixed size keeps the page step, and so the work of one page, the same from run to run.
        w.resize(1000, 640);
        w.show();
        QCoreApplication::processEvents();
        QTableView* view = w.grid()->view();
        QScrollBar* bar = view->verticalScrollBar();
        QList<double> pages;
        double slowest = 0;
        const int step = std::max(1, bar->pageStep());
        // Each spot is followed by ten page steps. Starting the last one 40 pages before the end
        // keeps all ten from running into it. In a short list that value may be negative, and the
        // scroll bar then clamps it to 0.
        const QList<int> spots{0, bar->maximum() / 3, bar->maximum() / 2,
                               bar->maximum() - 40 * step};
        for (int spot : spots) {
            bar->setValue(spot);
            // The jump to a new spot is settled before timing, so its cost does not fall on the
            // first page step.
            QCoreApplication::processEvents();
            for (int i = 0; i < 10; ++i) {
                QElapsedTimer t;
                t.start();
                bar->setValue(bar->value() + step);
                // repaint() paints before it returns, whereas update() would only queue the paint
                // and leave it out of the time.
                view->viewport()->repaint();
                const double ms = t.nsecsElapsed() / 1e6;
                pages << ms;
                slowest = std::max(slowest, ms);
            }
        }
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->maximum());
        view->viewport()->repaint();
        const double toEnd = t.nsecsElapsed() / 1e6;
        std::printf("scroll a page: median %.1f ms, slowest %.1f ms of %lld; to the end %.1f ms\n",
                    median(pages), slowest, static_cast<long long>(pages.size()), toEnd);
        // The limit is set against the slowest step, not the median, and the jump to the end is
        // held to the same 50 ms.
        BenchReport::timeAtMost(
            QStringLiteral("recipient list of %1: scroll a page (slowest)").arg(size),
            std::max(slowest, toEnd), 50);
        double slowestSort = 0;
        // Columns are numbered from 1 here and from 0 in the model, so 2 and 5 become 1 and 4.
        // Each is clicked once, and the repaint belongs to the time.
        for (int column : {2, 5}) {
            QElapsedTimer s;
            s.start();
            w.grid()->model()->sortByCaptionClick(column - 1);
            view->viewport()->repaint();
            slowestSort = std::max(slowestSort, s.nsecsElapsed() / 1e6);
        }
        std::printf("caption sort (name, organisation): slowest %.0f ms\n", slowestSort);
        BenchReport::timeAtMost(
            QStringLiteral("recipient list of %1: caption sort (slowest)").arg(size), slowestSort,
            500);
    }

    // 2. One keystroke of filtering, beside the sqlite3 tool.
    {
        FrmCorp w(FrmCorp::Mode::Maintain);
        w.show();
        QCoreApplication::processEvents();
        // These controls are found by object name, here and in firstTouch, so a renamed one in the
        // form has to be renamed in both places.
        auto* conditions = w.findChild<QComboBox*>(QStringLiteral("CmbConditions"));
        auto* text = w.findChild<QLineEdit*>(QStringLiteral("TxtConditions"));
        PaintWatcher painted;
        w.grid()->view()->viewport()->installEventFilter(&painted);
        // `entry` chooses the condition in the combo box. `column` is the field behind it, used
        // for the text index and for the tool's statement. The two have to belong together, or the
        // figures would compare different searches.
        struct Case
        {
            QString entry, column, typed;
        };
        // Each column is tried with short text, and names, name codes and addresses a second time
        // with longer text. The repeated columns come after their first use, so they find the
        // column already in memory.
        const QList<Case> cases{
            {QStringLiteral("按收信人姓名过滤"), QStringLiteral("FClientName"),
             QStringLiteral("张")},
            {QStringLiteral("按姓名拼音助记码过滤"), QStringLiteral("FClientNameZJF"),
             QStringLiteral("z")},
            {QStringLiteral("按单位拼音助记码过滤"), QStringLiteral("FClientCorpZJF"),
             QStringLiteral("yx")},
            {QStringLiteral("按收信人地址过滤"), QStringLiteral("FClientAdd"),
             QStringLiteral("路")},
            {QStringLiteral("按收信人单位过滤"), QStringLiteral("FClientCorpName"),
             QStringLiteral("有限")},
            {QStringLiteral("按收信人姓名过滤"), QStringLiteral("FClientName"),
             QStringLiteral("张伟")},
            {QStringLiteral("按姓名拼音助记码过滤"), QStringLiteral("FClientNameZJF"),
             QStringLiteral("zwj")},
            {QStringLiteral("按收信人地址过滤"), QStringLiteral("FClientAdd"),
             QStringLiteral("中山路1")},
        };
        for (const Case& c : cases) {
            conditions->setCurrentIndex(conditions->findText(c.entry));
            // The column is read into memory once, by the first search of it.
            QElapsedTimer once;
            once.start();
            const double readCpu0 = cpuMs();
            // Called here so that the cost of loading is timed on its own and does not fall on the
            // first keystroke.
            RecipientTextIndex::prepare(RecipientReadings::withReadingColumns({c.column}), nullptr);
            const double readMs = once.nsecsElapsed() / 1e6;
            // Choosing the condition started a read of its own: warm means
            // no reading thread beside the keystrokes (the cpu is the
            // whole process's).
            RecipientTextIndex::waitForBackgroundRead();
            // 1 ms or less is taken to mean that the column was already held. The sixth case uses
            // FClientName again after the first, so it normally reports no second read.
            if (readMs > 1)
                std::printf("column %s read into memory: %.0f ms, cpu %.0f ms\n",
                            qPrintable(c.column), readMs, cpuMs() - readCpu0);
            if (readMs > 1)
                BenchReport::line(
                    QStringLiteral("recipient filter of %1: column %2 read into memory (once)")
                        .arg(size, c.column),
                    QStringLiteral("≤ 1000 ms, once a run"),
                    QStringLiteral("%1 ms").arg(readMs, 0, 'f', 0), QString(), readMs <= 1000);
            QList<double> ours, tool, cpu, whole, wholeCpu;
            int rows = 0;
            for (int run = 0; run < 5; ++run) {
                {
                    // Clearing under the blocker starts no filtering between the runs. It is still
                    // needed: setText() with the text already in the box emits no textChanged, so
                    // from the second run on nothing would be filtered.
                    QSignalBlocker block(text);
                    text->clear();
                }
                // Timed to the first screen painted; then the rest of the
                // list (if the window completes it after the paint) is let
                // in before the next run, and timed apart.
                QElapsedTimer t;
                t.start();
                const double cpu0 = cpuMs();
                // Reset just before the text is set, so that a paint left over from the previous
                // run does not end this one.
                painted.painted = false;
                text->setText(c.typed);
                // One pass at a time: what the paint posts comes in a later pass.
                while (!painted.painted && t.elapsed() < 10000)
                    QCoreApplication::processEvents();
                ours << t.nsecsElapsed() / 1e6;
                cpu << cpuMs() - cpu0;
                // A fixed 20 passes rather than a wait for a signal. `whole` and `wholeCpu` count
                // from the same start as `ours` and `cpu`, so they include them.
                for (int pass = 0; pass < 20; ++pass)
                    QCoreApplication::processEvents();
                whole << t.nsecsElapsed() / 1e6;
                wholeCpu << cpuMs() - cpu0;
                rows = w.grid()->rows();
                // Runs after both times have been taken, so the tool's work is in neither of them.
                tool << sqliteCliMs(file, screenSql(c.column, c.typed));
            }
            std::printf("filter %s '%s': %d rows, %s, cpu %.1f ms (target 20 ms); sqlite3 tool "
                        "%s\n",
                        qPrintable(c.column), qPrintable(c.typed), rows, qPrintable(spread(ours)),
                        median(cpu), qPrintable(spread(tool)));
            std::printf("filter %s '%s': every row in the list after %s, cpu %.1f ms\n",
                        qPrintable(c.column), qPrintable(c.typed), qPrintable(spread(whole)),
                        median(wholeCpu));
            const QString figure = QStringLiteral("recipient filter keystroke at %1: %2 '%3'")
                                       .arg(size, c.column, c.typed);
            // The ratio of the two medians: 4 ms against 8 ms gives 0.50. Without a usable tool
            // figure the median is -1 and the ratio is put at 0, which avoids a meaningless
            // division.
            const double ratio = median(tool) > 0 ? median(ours) / median(tool) : 0;
            BenchReport::line(figure + QStringLiteral(" (warm)"),
                              QStringLiteral("≤ 20 ms (sqlite3, one screen, beside)"),
                              QStringLiteral("%1, %2 rows (sqlite3 %3)")
                                  .arg(spread(ours))
                                  .arg(rows)
                                  .arg(spread(tool)),
                              QStringLiteral("%1").arg(ratio, 0, 'f', 2), median(ours) <= 20);
            // The fresh processes take most of the waiting and tell nothing about warm keystrokes,
            // so --warm-filter skips them.
            if (warmFilterOnly)
                continue;
            const FirstTimes first = firstTimes(file, QStringLiteral("filter"), c.entry, c.typed,
                                                screenSql(c.column, c.typed));
            std::printf("filter %s '%s' first, fresh process: %s; sqlite3 tool first %s\n",
                        qPrintable(c.column), qPrintable(c.typed), qPrintable(spread(first.ours)),
                        qPrintable(spread(first.tool)));
            reportFirst(figure, QStringLiteral("one screen"), QStringLiteral("rows"), first);
        }
    }

    // 3. Enter in the envelope form's organisation list.
    if (!warmFilterOnly) {
        FrmPost form;
        form.show();
        QCoreApplication::processEvents();
        auto* org = form.findChild<DropDownList*>(QStringLiteral("CmbClientName"));
        // Several matches open the chooser: it is answered at once (cancelled),
        // so the time is that of the search and of showing the choice.
        const ChooserCloser closer;
        // A name whose initials as it is read differ from its stored code
        // (单 read shàn): found through the codes by readings.
        QString byReading;
        // Goes through the sample names until one has a code by another reading, and takes the
        // first of its codes in lower case. If none of the 100,000 has one, the text stays empty.
        for (int i = 0; byReading.isEmpty() && i < 100000; ++i)
            byReading = ReadingCodes::alternates(SampleNames::personName(i))
                            .section(QChar(ReadingCodes::kSeparator), 0, 0)
                            .toLower();
        // In order: the initials of a sample person, the code by another reading, initials with an
        // "x" added, the first six characters of an organisation's name, and a text that says "no
        // such organisation".
        const QStringList typedTexts{
            GetPYCode(SampleNames::personName(4242)).toLower(), byReading,
            GetPYCode(SampleNames::personName(777)).toLower() + QStringLiteral("x"),
            SampleNames::organisation(31337).left(6), QStringLiteral("无此单位")};
        QElapsedTimer once;
        once.start();
        const double readCpu0 = cpuMs();
        // Loads the columns for the look-ups below in one call, so that their rows are warm from
        // the first text on. Columns that the filter part has already loaded make this shorter.
        RecipientTextIndex::prepare(
            RecipientReadings::withReadingColumns(
                {QStringLiteral("FClientName"), QStringLiteral("FClientCorpName"),
                 QStringLiteral("FClientNameZJF"), QStringLiteral("FClientCorpZJF"),
                 QStringLiteral("FClientAdd")}),
            nullptr);
        const double readMs = once.nsecsElapsed() / 1e6;
        if (readMs > 1)
            std::printf("Enter: columns read into memory in one pass: %.0f ms, cpu %.0f ms\n",
                        readMs, cpuMs() - readCpu0);
        if (readMs > 1)
            BenchReport::line(
                QStringLiteral("Enter at %1: name, organisation and codes read into memory (once)")
                    .arg(size),
                QStringLiteral("≤ 2000 ms, once a run"),
                QStringLiteral("%1 ms").arg(readMs, 0, 'f', 0), QString(), readMs <= 2000);
        for (const QString& typed : typedTexts) {
            QList<double> times, cpu;
            int found = 0;
            for (int run = 0; run < 5; ++run) {
                org->setFocus();
                {
                    // Takes away the entry selected by the previous run without setting off the
                    // form's handlers, so that each run starts from typed text with no selection.
                    QSignalBlocker block(org);
                    org->setCurrentIndex(-1);
                }
                // Put in before the timer starts: what is measured is Enter, not the typing.
                org->setEditText(typed);
                QElapsedTimer t;
                t.start();
                const double cpu0 = cpuMs();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                QStringLiteral("\r"));
                // sendEvent() delivers the key straight to the line edit and returns when it has
                // been handled, so the search and the chooser opened by it lie inside the time.
                QApplication::sendEvent(org->lineEdit(), &enter);
                QCoreApplication::processEvents();
                times << t.nsecsElapsed() / 1e6;
                cpu << cpuMs() - cpu0;
            }
            // The look-up alone (the search, and reading the matches the
            // chooser shows at first), apart from showing them.
            QList<int> fids;
            QList<RecipientLookup::Match> matches;
            QList<double> search, searchAlone, searchCpu;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                const double cpu0 = cpuMs();
                RecipientLookup::findRecipients(typed, &fids, nullptr);
                // Read twice from one running timer: first after the search alone, then after the
                // first 50 matches have been read as well. `search` therefore includes
                // `searchAlone`.
                searchAlone << t.nsecsElapsed() / 1e6;
                searchCpu << cpuMs() - cpu0;
                RecipientLookup::readMatches(fids.mid(0, kChooserPage), &matches, nullptr);
                search << t.nsecsElapsed() / 1e6;
            }
            // From the last of the runs, and needed by the rows below, so it has to be set before
            // they are written.
            found = int(fids.size());
            // Chinese text cannot occur in a code made of letters, so the tool searches just the
            // name and organisation for it. Other text is also searched in the code columns and
            // those by readings: "无此单位" takes the first way, a code in letters the second.
            const QString sql = BaselineSql::firstMatches(
                typed.contains(QRegularExpression(QStringLiteral("\\p{Han}")))
                    ? QStringList{QStringLiteral("FClientName"), QStringLiteral("FClientCorpName")}
                    : RecipientReadings::withReadingColumns(
                          {QStringLiteral("FClientName"), QStringLiteral("FClientCorpName"),
                           QStringLiteral("FClientNameZJF"), QStringLiteral("FClientCorpZJF")}),
                typed, RecipientLookup::kListLimit);
            QList<double> tool;
            for (int run = 0; run < 5; ++run)
                tool << sqliteCliMs(file, sql);
            std::printf("look-up '%s': %s (the search alone %s, cpu %s); sqlite3 tool %s\n",
                        qPrintable(typed), qPrintable(spread(search)),
                        qPrintable(spread(searchAlone)), qPrintable(spread(searchCpu)),
                        qPrintable(spread(tool)));
            const QString figure =
                QStringLiteral("Enter look-up at %1 '%2': search and read").arg(size, typed);
            BenchReport::line(figure + QStringLiteral(" (warm)"),
                              QStringLiteral("≤ 5 ms (sqlite3, first 500, beside)"),
                              QStringLiteral("%1, %2 matches (sqlite3 %3)")
                                  .arg(spread(search))
                                  .arg(found)
                                  .arg(spread(tool)),
                              QString(), median(search) <= 5);
            // The child repeats the same look-up with nothing in memory. `entry` is empty because
            // a look-up has no condition.
            const FirstTimes first =
                firstTimes(file, QStringLiteral("enter"), QString(), typed, sql);
            std::printf("look-up '%s' first, fresh process: %s, %lld matches, %d of 5 with the "
                        "first ones only; sqlite3 tool first %s\n",
                        qPrintable(typed), qPrintable(spread(first.ours)), first.matches,
                        first.incomplete, qPrintable(spread(first.tool)));
            reportFirst(figure, QStringLiteral("first 500"), QStringLiteral("matches"), first);
            // These are the times taken with the form, chooser included, and not those of the
            // search alone reported above.
            std::printf("Enter in CmbClientName '%s': %d matches, %s, cpu %.1f ms (target 50 ms)\n",
                        qPrintable(typed), found, qPrintable(spread(times)), median(cpu));
            BenchReport::line(
                QStringLiteral("Enter in the organisation list at %1 '%2', chooser shown (warm)")
                    .arg(size, typed),
                QStringLiteral("≤ 50 ms"), spread(times), QString(), median(times) <= 50);
        }
    }

    // 4. Exporting 65,535 recipients (a copy of the file cut to that size).
    if (!warmFilterOnly && !app.arguments().contains(QStringLiteral("--no-export"))) {
        // Closed before copying, so that the file on disk is complete. From here on the shared
        // connection belongs to the copy, which is why the DELETE below does not touch the
        // caller's database.
        Database::close();
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("export.mdb"));
        QFile::copy(file, copy);
        Database::open(copy, &error);
        QSqlQuery q(Database::SharedConnection());
        // At most 65,535 recipients remain, which with a heading row fill the 65,536 rows of an
        // Excel 97-2003 sheet.
        q.exec(QStringLiteral("DELETE FROM Qel_ZuziZozoClientList WHERE FID > 65535"));
        FrmCorp w(FrmCorp::Mode::Maintain);
        w.show();
        QCoreApplication::processEvents();
        // Has to be set before the export is triggered, since the dialog backend returns it at
        // once.
        files.answer = dir.filePath(QStringLiteral("收信人.xls"));
        int progressSeen = 0, lastValue = 0;
        QTimer poll;
        poll.setInterval(50);
        // The timer can fire only while the export lets events be processed. The count therefore
        // shows both that the dialog is visible and that the window stays responsive; an export
        // that blocked the event loop would leave it at 0.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* p = w.findChild<QProgressDialog*>();
            if (p && p->isVisible()) {
                ++progressSeen;
                lastValue = p->value();
            }
        });
        poll.start();
        // Drops the messages of the earlier parts, so that the first text printed below is the
        // export's own.
        boxes.texts.clear();
        QElapsedTimer t;
        t.start();
        // trigger() calls the connected slot directly, so the time runs until that slot returns,
        // the file dialog's instant answer and any message included.
        w.findChild<QAction*>(QStringLiteral("ToolBarExport"))->trigger();
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("export %d rows: %.0f ms (target 3000 ms), file %.1f MB, progress seen %d "
                    "times (last value %d), message: %s\n",
                    w.grid()->rows(), ms, QFileInfo(files.answer).size() / 1048576.0, progressSeen,
                    lastValue, qPrintable(boxes.texts.value(0).left(8)));
        // Passing takes both the time and at least one sight of the progress dialog: a fast export
        // without visible progress fails the row.
        BenchReport::line(
            QStringLiteral("export of %1 recipients with progress").arg(w.grid()->rows()),
            QStringLiteral("≤ 3000 ms, progress shown"),
            QStringLiteral("%1 ms, progress seen %2 times").arg(ms, 0, 'f', 0).arg(progressSeen),
            QString(), ms <= 3000 && progressSeen > 0);
    }
    Database::close();
    return 0;
}
