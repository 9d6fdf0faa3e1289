// whole_session --make SESSION_DB RECIPIENTS_DB HISTORY_DB
// whole_session SESSION_DB [RUNS]
// The memory of a whole session at a large size. --make writes SESSION_DB:
// a copy of RECIPIENTS_DB (made by make_recipients_db) with the saved
// envelopes of HISTORY_DB (made by make_history_db) added, opened once as
// the program opens it (an older book gets its contains-index then: that
// time is printed). A program folder then gets a copy of SESSION_DB, and
// RUNS fresh processes (default 3) each open, in turn, every window that searches
// — the address list with a filter keystroke, the envelope form with an
// Enter look-up, the history list with a filter condition and a date range
// — as a clerk does (open, search, close), the columns read in the
// background waited for, and report their peak resident memory.
// Target: 150 MB (10^6 bytes; the median of the runs, min and max beside it).
#include "1-platform/AppPaths.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "3-components/SearchMemory.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/DropDownList.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-history/ui/FrmListPost.h"
#include "BenchReport.h"
#include "ChooserCloser.h"
#include "SampleNames.h"
#include "SampleRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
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

void typeText(QLineEdit* edit, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

void settle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Resident memory now (MiB): whole, the program's own (RssAnon) and the
// database file's pages mapped into it (RssFile, which the system may drop).
double residentMiB(const char* kind = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(kind))
            return line.mid(int(qstrlen(kind))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void note(const char* after)
{
    std::printf("    after %-36s resident %6.1f MiB (anon %6.1f, file %6.1f), peak %6.1f MiB, "
                "search memory %6.1f MiB\n",
                after, residentMiB(), residentMiB("RssAnon:"), residentMiB("RssFile:"),
                SampleRows::peakMemoryMiB(), SearchMemory::current().bytesHeld() / 1048576.0);
    std::fflush(stdout);
}

// One fresh process: every searching window in turn, as a clerk uses them.
int session(const QString& folder)
{
    QuietMessageBoxes boxes;
    MessageBox::setBackend(&boxes);
    AppPaths::setAppFolder(folder);
    if (!Database::OpenDatabase())
        return 1;
    note("opening the database");
    {
        FrmCorp list(FrmCorp::Mode::Maintain);
        list.show();
        settle();
        auto* conditions = list.findChild<QComboBox*>(QStringLiteral("CmbConditions"));
        auto* text = list.findChild<QLineEdit*>(QStringLiteral("TxtConditions"));
        conditions->setCurrentIndex(1);
        typeText(text, SampleNames::personName(4242).left(2));
        RecipientTextIndex::waitForBackgroundRead();
        settle();
        note("the address list's filter");
    }
    note("closing the address list");
    {
        FrmPost form;
        form.show();
        settle();
        auto* org = form.findChild<DropDownList*>(QStringLiteral("CmbClientName"));
        const ChooserCloser closer; // several matches: the chooser is shown, then closed
        org->setFocus();
        org->setEditText(SampleNames::organisation(31337).left(6));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(org->lineEdit(), &enter);
        RecipientTextIndex::waitForBackgroundRead();
        settle();
        note("the envelope form's Enter");
    }
    note("closing the envelope form");
    {
        FrmListPost history;
        history.show();
        settle(200);
        auto* conditions = history.findChild<QComboBox*>(QStringLiteral("CmbConditions"));
        auto* text = history.findChild<QLineEdit*>(QStringLiteral("TxtConditions"));
        conditions->setCurrentText(QStringLiteral("按收信人姓名过滤"));
        typeText(text, QStringLiteral("王"));
        history.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
        settle();
        note("the history's condition and dates");
    }
    note("closing the history list");
    std::printf("PEAK %.1f\n", SampleRows::peakMemoryMiB());
    return 0;
}

// The session's database: the book with the history added, opened once.
bool make(const QString& file, const QString& recipients, const QString& history)
{
    QFile::remove(file);
    if (!QFile::copy(recipients, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(recipients));
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("x"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("ATTACH DATABASE '%1' AS h").arg(history)) ||
            !q.exec(
                QStringLiteral("INSERT INTO Qel_ZuziZozoSave SELECT * FROM h.Qel_ZuziZozoSave"))) {
            std::fprintf(stderr, "cannot add the history\n");
            return false;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("x"));
    QElapsedTimer t;
    t.start();
    QString error;
    if (!Database::open(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::printf("first open of the copy (an older book gets its contains-index): %.1f s\n",
                t.elapsed() / 1000.0);
    Database::close();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Not "--session": Qt takes that one for the desktop's session manager.
    if (args.value(1) == QLatin1String("--child"))
        return session(args.value(2));
    if (args.value(1) == QLatin1String("--make") && args.size() == 5)
        return make(args[2], args[3], args[4]) ? 0 : 1;
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: whole_session --make SESSION_DB RECIPIENTS_DB HISTORY_DB\n"
                             "       whole_session SESSION_DB [RUNS]\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("QelData")));
    if (!QFile::copy(args[1], folder.filePath(QStringLiteral("QelData/QelPostData.mdb")))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(args[1]));
        return 1;
    }
    const int runs = std::max(1, args.value(2, QStringLiteral("3")).toInt());
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), folder.path()});
        child.waitForFinished(-1);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        if (run == 0)
            std::printf("%s", qPrintable(out.section(QStringLiteral("PEAK"), 0, 0)));
        const double peak = out.section(QStringLiteral("PEAK "), 1, 1).trimmed().toDouble();
        if (peak > 0)
            peaks.push_back(peak);
    }
    if (peaks.empty())
        return 1;
    std::sort(peaks.begin(), peaks.end());
    // The peaks are read in MiB (2^20 bytes); the target is in MB (10^6).
    const auto mb = [](double mib) { return mib * 1048576.0 / 1e6; };
    const double median = mb(peaks[peaks.size() / 2]);
    std::printf("whole session peak memory: median %.1f MB (min %.1f, max %.1f; median %.1f MiB) "
                "of %zu fresh processes   target <= 150 MB%s\n",
                median, mb(peaks.front()), mb(peaks.back()), peaks[peaks.size() / 2], peaks.size(),
                median <= 150 ? "" : "   NOT MET");
    BenchReport::memoryAtMost(QStringLiteral("whole session (every searching window) at 1M: peak "
                                             "memory"),
                              median, 150);
    return 0;
}
