// history_bench [HISTORY_DB]: the history list on a large history. Opens a
// copy of HISTORY_DB (made by `make_history_db PATH 200000`; made here when
// not given) as the program does and drives the real window offscreen:
//   open: window constructed, first screen shown and painted  target <= 200 ms
//   one keystroke of filtering, until painted                 target <= 50 ms
//   one change of the date range, until painted               target <= 100 ms
//   scrolling a page, until painted                           target <= 50 ms
//   peak memory                                               target <= 150 MB
#include "1-platform/AppPaths.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "4-widgets/DataGrid.h"
#include "6-history/HistoryTextIndex.h"
#include "6-history/ui/FrmListPost.h"
#include "BenchReport.h"
#include "PaintWatcher.h"
#include "SampleRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
// A message box would stop the figures: count them and go on.
class CountingMessageBoxes : public MessageBoxBackend
{
public:
    int shown = 0;
    MsgAnswer show(QObject*, const MessageShown& message) override
    {
        ++shown;
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        return MsgAnswer::Ok;
    }
};

// Processor time of this process (user + system): on a busy machine it says
// more about the work done than the wall clock.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

struct Timing
{
    qint64 wall = 0;
    qint64 cpu = 0;
};

template <typename Action>
Timing timeUntilPainted(PaintWatcher& watcher, QWidget* viewport, Action action)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu = cpuMs();
    action();
    waitForPaint(watcher, viewport);
    return {timer.elapsed(), cpuMs() - cpu};
}

void typeCharacter(QLineEdit* edit, const QString& character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
}

QString sizeLabel;

void report(const char* what, Timing t, qint64 target)
{
    std::printf("%-46s %5lld ms (cpu %4lld ms)  target <= %lld ms%s\n", what,
                static_cast<long long>(t.wall), static_cast<long long>(t.cpu),
                static_cast<long long>(target), t.wall <= target ? "" : "   NOT MET");
    BenchReport::timeAtMost(QStringLiteral("history of %1: ").arg(sizeLabel) +
                                QString::fromUtf8(what),
                            double(t.wall), double(target));
}

Timing slower(Timing a, Timing b)
{
    return a.wall >= b.wall ? a : b;
}

template <typename Action> Timing timed(Action action)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu = cpuMs();
    action();
    return {timer.elapsed(), cpuMs() - cpu};
}

// Resident memory now by kind (MiB): the process's own, and the pages of the
// database file mapped into it (SQLite's mmap) that the kernel may drop.
QString residentNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    QString out;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:") || line.startsWith("RssFile:"))
            out +=
                QStringLiteral(" %1 %2 MiB")
                    .arg(QString::fromLatin1(line.left(7)))
                    .arg(line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0, 0, 'f', 1);
    return out.trimmed();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CountingMessageBoxes boxes;
    MessageBox::setBackend(&boxes);

    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("QelData/QelPostData.mdb"));
    QDir().mkpath(folder.filePath(QStringLiteral("QelData")));
    QString source = app.arguments().value(1);
    if (source.isEmpty()) {
        source = folder.filePath(QStringLiteral("history.mdb"));
        const QString maker =
            QApplication::applicationDirPath() + QStringLiteral("/make_history_db");
        if (QProcess::execute(maker, {source, QStringLiteral("200000")}) != 0) {
            std::fprintf(stderr, "could not make %s with %s\n", qPrintable(source),
                         qPrintable(maker));
            return 1;
        }
    }
    if (!QFile::copy(source, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    AppPaths::setAppFolder(folder.path());
    if (!Database::OpenDatabase())
        return 1;
    const int saved = Database::CountRows(QStringLiteral("Qel_ZuziZozoSave"));
    sizeLabel = saved >= 1000000 ? QStringLiteral("1M") : QString::number(saved);
    const double memoryBefore = SampleRows::peakMemoryMiB();

    PaintWatcher watcher;
    {
        // The window opens from the running program, whose fonts, style and
        // platform are set up already: do that once before timing.
        DataGrid warmUp;
        warmUp.setCaptions({QStringLiteral("信封类型"), QStringLiteral("打印日期")});
        warmUp.resize(400, 300);
        warmUp.view()->viewport()->installEventFilter(&watcher);
        warmUp.show();
        waitForPaint(watcher, warmUp.view()->viewport());
    }
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = cpuMs();
    FrmListPost window;
    const qint64 constructed = timer.elapsed();
    DataGrid* grid = window.grid();
    QWidget* viewport = grid->view()->viewport();
    viewport->installEventFilter(&watcher);
    window.resize(1280, 800);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.show();
    waitForPaint(watcher, viewport);
    const Timing open{timer.elapsed(), cpuMs() - cpuStart};
    const int firstScreen = grid->rows();
    // A long history reads the order of every row after the first screen.
    const Timing everyRow = timed([&] {
        while (grid->rows() < saved)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        waitForPaint(watcher, viewport);
    });
    const int listed = grid->rows();
    const QString residentAfterOpen = residentNow();

    auto* conditions = window.findChild<QComboBox*>(QStringLiteral("CmbConditions"));
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("TxtConditions"));
    auto* useDates = window.findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* start = window.findChild<QDateEdit*>(QStringLiteral("DTPStartDate"));
    // Choosing the condition reads its column into memory (once a run).
    const Timing columnRead =
        timed([&] { conditions->setCurrentText(QStringLiteral("按收信人姓名过滤")); });
    // The first keystroke narrows 200,000 rows down, the second narrows further.
    const QString first = QStringLiteral("王");
    const QString second = QStringLiteral("强");
    const Timing key1 = timeUntilPainted(watcher, viewport, [&] { typeCharacter(text, first); });
    const int afterKey1 = grid->rows();
    const Timing key2 = timeUntilPainted(watcher, viewport, [&] { typeCharacter(text, second); });
    const int afterKey2 = grid->rows();
    // Deleting the text shows the full list again.
    const Timing cleared = timeUntilPainted(watcher, viewport, [&] { text->clear(); });
    // An envelope saved by the form (a higher FID), then the filter again:
    // what is in memory takes the new envelope in place.
    {
        QSqlQuery save(Database::SharedConnection());
        save.exec(QStringLiteral("INSERT INTO Qel_ZuziZozoSave (FPostType, FPostPrintDate, "
                                 "FClientName, FQianShou) VALUES ('DL号信封', date('now'), "
                                 "'王强', '信件未寄出')"));
    }
    const Timing afterSave =
        timeUntilPainted(watcher, viewport, [&] { typeCharacter(text, first); });
    const int afterSaveRows = grid->rows();
    text->clear();

    // The first date query reads every date into memory (once a run): timed
    // on its own here, so that the changes below show the filter alone.
    const Timing datesRead = timed([] { HistoryTextIndex::readDates(nullptr); });
    // The date range from the start of this year to today, then a month more.
    const Timing dates1 = timeUntilPainted(watcher, viewport, [&] { useDates->setChecked(true); });
    const int afterDates1 = grid->rows();
    const Timing dates2 =
        timeUntilPainted(watcher, viewport, [&] { start->setDate(start->date().addMonths(-1)); });
    const int afterDates2 = grid->rows();
    text->clear();
    useDates->setChecked(false);
    QScrollBar* bar = grid->view()->verticalScrollBar();
    Timing page{};
    for (int spot : {0, bar->maximum() / 2, bar->maximum() - 20 * bar->pageStep()}) {
        bar->setValue(spot);
        waitForPaint(watcher, viewport);
        for (int i = 0; i < 10; ++i)
            page = slower(page, timeUntilPainted(watcher, viewport, [&] {
                              bar->setValue(bar->value() + bar->pageStep());
                          }));
    }
    const Timing toEnd =
        timeUntilPainted(watcher, viewport, [&] { bar->setValue(bar->maximum()); });
    const double memory = SampleRows::peakMemoryMiB();
    const QString residentAtEnd = residentNow();

    std::printf("history of %d saved envelopes (%s)\n", saved, qPrintable(source));
    report("open (constructed, first screen shown, painted)", open, 200);
    std::printf("    constructed with the first %d rows %lld ms, then shown and painted %lld ms\n",
                firstScreen, static_cast<long long>(constructed),
                static_cast<long long>(open.wall - constructed));
    report("every row listed after the first screen (once)", everyRow, 1000);
    std::printf("    %d rows\n", listed);
    std::printf("    resident after opening: %s\n", qPrintable(residentAfterOpen));
    report("filter column read into memory (once)", columnRead, 1000);
    report("filter keystroke (slower of two)", slower(key1, key2), 50);
    std::printf("    \"%s\": %lld ms, %d rows; \"%s%s\": %lld ms, %d rows\n", qPrintable(first),
                static_cast<long long>(key1.wall), afterKey1, qPrintable(first), qPrintable(second),
                static_cast<long long>(key2.wall), afterKey2);
    report("filter keystroke right after a save", afterSave, 50);
    std::printf("    \"%s\" after the save: %d rows (before it %d)\n", qPrintable(first),
                afterSaveRows, afterKey1);
    report("dates read into memory (once)", datesRead, 1000);
    report("date-range change (slower of two)", slower(dates1, dates2), 100);
    std::printf("    range switched on: %lld ms, %d rows; a month earlier: %lld ms, %d rows\n",
                static_cast<long long>(dates1.wall), afterDates1,
                static_cast<long long>(dates2.wall), afterDates2);
    report("scroll a page, or to the end (slowest)", slower(page, toEnd), 50);
    std::printf("    (full list again after clearing the text: %lld ms, cpu %lld ms)\n",
                static_cast<long long>(cleared.wall), static_cast<long long>(cleared.cpu));
    std::printf("%-46s %5.1f MiB             target <= 150 MB%s (%.1f MiB before the window)\n",
                "peak memory", memory, memory <= 150 ? "" : "   NOT MET", memoryBefore);
    std::printf("    resident at the end: %s\n", qPrintable(residentAtEnd));
    BenchReport::memoryAtMost(QStringLiteral("history of %1: peak memory").arg(sizeLabel), memory,
                              150);
    if (boxes.shown)
        std::printf("%d message boxes were answered on the way\n", boxes.shown);
    window.close();
    Database::close();
    return 0;
}
