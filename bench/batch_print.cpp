// Queues the first N recipients of a database and prints them to one PDF as
// the 批量打印 window does (same run, same print job), with the type's first
// sender profile, and reports the time and the peak memory.
//   batch_print DATABASE TYPE-NAME N OUT.pdf
// The database needs recipients (bench/make_recipients_db makes them); a type
// without a sender profile prints with an empty sender.

#include "1-platform/AppPaths.h"
#include "1-platform/FontSubstitutes.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/SenderProfiles.h"
#include "6-envelope/BatchPrintRun.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/QtEnvelopeOutput.h"
#include "BenchDatabase.h"
#include "BenchReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4 || args[2].toInt() <= 0) {
        out << "usage: batch_print DATABASE TYPE-NAME N OUT.pdf\n";
        return 2;
    }
    FontSubstitutes::install();
    const QFileInfo database(args[0]);
    AppPaths::setAppFolder(QDir::cleanPath(database.absolutePath() + QStringLiteral("/..")) +
                           QLatin1Char('/'));
    if (!BenchDatabase::open(database, out))
        return 1;
    const std::optional<int> type = BenchDatabase::envelopeTypeId(args[1], out);
    if (!type)
        return 1;
    const int postId = *type;
    // The sender the envelope form would fill in for this type.
    BatchPrintRun::Sender sender{args[1], {}, {}, {}};
    std::optional<SenderProfiles::Sender> profile;
    if (SenderProfiles::senderOfType(postId, &profile) && profile)
        sender = {args[1], profile->ownCorp, profile->ownAdd, profile->ownZipCode};

    // The queue holds exactly the first N recipients.
    QString error;
    QSqlQuery q(Database::SharedConnection());
    QList<int> fids;
    if (!Sql::exec(q, "SELECT FID FROM Qel_ZuziZozoClientList ORDER BY FID LIMIT ?",
                   {args[2].toInt()}, &error)) {
        out << error << '\n';
        return 1;
    }
    while (q.next())
        fids << q.value(0).toInt();
    BatchQueue::Added added;
    if (!BatchQueue::clear(&error) || !BatchQueue::addRecipients(fids, &added, &error)) {
        out << "cannot queue: " << error << '\n';
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    LayoutWorkingCopy layout;
    QImage picture;
    const LayoutLoadResult loaded = LayoutLoader::load(postId, layout, &picture);
    if (!loaded.ok()) {
        out << "layout: " << loaded.message << '\n';
        return 1;
    }
    QList<BatchQueue::Entry> entries;
    if (!BatchQueue::list(&entries, &error)) {
        out << error << '\n';
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(args[3]);
    BatchPrintRun run(layout, sender);
    QtEnvelopeOutput output(&printer);
    // The history is left as it is: the figure is the printing.
    const BatchPrintRun::Outcome outcome = run.print(output, entries, false);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (outcome.failed || outcome.printed != entries.size()) {
        out << "batch failed after " << outcome.printed << " envelopes: " << outcome.error << '\n';
        return 1;
    }
    const double mb = BenchReport::peakMemoryMb();
    out << "printed " << outcome.printed << " envelopes to " << args[3] << " in " << ms
        << " ms, peak memory " << mb << " MB\n";
    out.flush();
    const bool atTarget = entries.size() == 500;
    if (atTarget) {
        BenchReport::timeAtMost(QStringLiteral("batch of 500 envelopes to PDF"), ms, 10000);
        BenchReport::memoryAtMost(QStringLiteral("batch of 500 envelopes, peak memory"), mb, 200);
    }
    return 0;
}
