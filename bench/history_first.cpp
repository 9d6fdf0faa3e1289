// history_first HISTORY_DB [RUNS]: the history list's filter condition as a
// clerk meets it, in RUNS fresh processes (default 5) on a copy of
// HISTORY_DB (made by make_history_db): the list opened and listed, then
//   first: a condition chosen and one keystroke, until painted (the
//          column is read then),
//   warm:  the same keystroke again once the column is in memory,
//   after a save: an envelope saved as the form saves it (a higher FID),
//          then the keystroke again, until painted.
// Each figure is the median of the runs with min and max. Targets: 50 ms
// for the warm keystroke and the one right after a save; the first one is
// reported beside them.
#include "1-platform/AppPaths.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "4-widgets/DataGrid.h"
#include "6-history/ui/FrmListPost.h"
#include "BenchReport.h"
#include "PaintWatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
class QuietMessageBoxes : public MessageBoxBackend
{
public:
    MsgAnswer show(QObject*, const MessageShown& message) override
    {
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        return MsgAnswer::Ok;
    }
};

// Processor time of this process: on a busy machine it says more about the
// work done than the wall clock.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Took
{
    double wall, cpu;
};

template <typename Action> Took untilPainted(PaintWatcher& w, QWidget* viewport, Action act)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    act();
    waitForPaint(w, viewport);
    return {t.nsecsElapsed() / 1e6, cpuMs() - cpu};
}

void typeCharacter(QLineEdit* edit, const QString& character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
    QApplication::sendEvent(edit, &press);
}

int child(const QString& folder)
{
    QuietMessageBoxes boxes;
    MessageBox::setBackend(&boxes);
    AppPaths::setAppFolder(folder);
    if (!Database::OpenDatabase())
        return 1;
    const int saved = Database::CountRows(QStringLiteral("Qel_ZuziZozoSave"));
    PaintWatcher watcher;
    FrmListPost window;
    DataGrid* grid = window.grid();
    QWidget* viewport = grid->view()->viewport();
    viewport->installEventFilter(&watcher);
    window.resize(1280, 800);
    window.show();
    waitForPaint(watcher, viewport);
    while (grid->rows() < saved)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    waitForPaint(watcher, viewport);
    auto* conditions = window.findChild<QComboBox*>(QStringLiteral("CmbConditions"));
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("TxtConditions"));
    const QString typed = QStringLiteral("王");
    const Took first = untilPainted(watcher, viewport, [&] {
        conditions->setCurrentText(QStringLiteral("按收信人姓名过滤"));
        typeCharacter(text, typed);
    });
    text->clear();
    waitForPaint(watcher, viewport);
    const Took warm = untilPainted(watcher, viewport, [&] { typeCharacter(text, typed); });
    text->clear();
    waitForPaint(watcher, viewport);
    {
        QSqlQuery save(Database::SharedConnection());
        save.exec(QStringLiteral("INSERT INTO Qel_ZuziZozoSave (FPostType, FPostPrintDate, "
                                 "FClientName, FQianShou) VALUES ('DL号信封', date('now'), "
                                 "'王强', '信件未寄出')"));
    }
    const Took afterSave = untilPainted(watcher, viewport, [&] { typeCharacter(text, typed); });
    std::printf("TIMES %.3f %.3f %.3f %d %.3f %.3f %.3f\n", first.wall, warm.wall, afterSave.wall,
                grid->rows(), first.cpu, warm.cpu, afterSave.cpu);
    return 0;
}

using BenchReport::Spread;
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args.value(2));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: history_first HISTORY_DB [RUNS]\n");
        return 2;
    }
    const int runs = std::max(1, args.value(2, QStringLiteral("5")).toInt());
    Spread first, warm, afterSave, firstCpu, warmCpu, afterSaveCpu;
    int size = 0;
    for (int run = 0; run < runs; ++run) {
        // A fresh copy each run: every run saves one envelope.
        QTemporaryDir folder;
        QDir().mkpath(folder.filePath(QStringLiteral("QelData")));
        if (!QFile::copy(args[1], folder.filePath(QStringLiteral("QelData/QelPostData.mdb")))) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(args[1]));
            return 1;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), folder.path()});
        p.waitForFinished(-1);
        const QStringList f = QString::fromUtf8(p.readAllStandardOutput())
                                  .section(QStringLiteral("TIMES "), 1)
                                  .split(QLatin1Char(' '));
        if (f.size() < 7)
            continue;
        firstCpu.values.push_back(f[4].toDouble());
        warmCpu.values.push_back(f[5].toDouble());
        afterSaveCpu.values.push_back(f[6].toDouble());
        first.values.push_back(f[0].toDouble());
        warm.values.push_back(f[1].toDouble());
        afterSave.values.push_back(f[2].toDouble());
        size = f[3].trimmed().toInt();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("n"));
    db.setDatabaseName(args[1]);
    QSqlQuery q(db);
    const int saved =
        db.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM Qel_ZuziZozoSave")) && q.next()
            ? q.value(0).toInt()
            : 0;
    const QString label = saved >= 1000000 ? QStringLiteral("1M") : QString::number(saved);
    std::printf("history of %s, %zu fresh processes ('王': %d rows after the save):\n",
                qPrintable(label), first.values.size(), size);
    const struct
    {
        const char* what;
        const Spread& spread;
        const Spread& cpu;
        double target;
    } rows[] = {{"history condition first (chosen, one keystroke, painted)", first, firstCpu, 0},
                {"history condition warm (a keystroke, painted)", warm, warmCpu, 50},
                {"history condition right after a save (a keystroke, painted)", afterSave,
                 afterSaveCpu, 50}};
    for (const auto& r : rows) {
        std::printf("  %-62s %s; processor %s\n", r.what, qPrintable(r.spread.text()),
                    qPrintable(r.cpu.text()));
        const QString figure =
            QStringLiteral("history of %1: %2").arg(label, QLatin1String(r.what));
        if (r.target > 0)
            BenchReport::line(figure, QStringLiteral("≤ %1 ms").arg(r.target), r.spread.text(),
                              QString(), r.spread.median() <= r.target);
        else
            BenchReport::line(figure, QStringLiteral("(beside the warm row)"), r.spread.text(),
                              QString(), true);
    }
    return 0;
}
