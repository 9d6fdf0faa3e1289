// Child process of the batch resume test: prints the batch queue of a program
// folder as the 批量打印 window does, one job per envelope, each job a PDF
// file of its own in OUTDIR (as a spooler keeps each finished job), until it
// is killed. After each envelope has left the queue it prints "P <name>".
//
//   batch_print_child <program folder> <type id> <outdir>
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/BatchPrintRun.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    AppPaths::setAppFolder(args[1]);
    QString error;
    if (!Database::open(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    CommonVar::CurrentOperator() = {1, QStringLiteral("Admin"), QStringLiteral("系统管理员"),
                                    false};
    LayoutWorkingCopy layout;
    QImage picture;
    if (!LayoutLoader::load(args[2].toInt(), layout, &picture).ok())
        return 4;
    QList<BatchQueue::Entry> entries;
    if (!BatchQueue::list(&entries, &error))
        return 5;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    BatchPrintRun run(layout, {QStringLiteral("DL号信封"), QStringLiteral("鹭岛文具厂"),
                               QStringLiteral("厦门市思明区"), QStringLiteral("361000")});
    const QDir out(args[3]);
    const BatchPrintRun::Outcome outcome = run.print(
        &printer, entries, true,
        [&](int done, int) {
            if (done > 0) {
                std::printf("P %s\n", entries[done - 1].name.toUtf8().constData());
                std::fflush(stdout);
            }
            if (done < entries.size())
                printer.setOutputFileName(
                    out.filePath(entries[done].name + QStringLiteral(".pdf")));
            return true;
        },
        nullptr, BatchPrintRun::Jobs::OnePerEnvelope);
    return outcome.failed ? 6 : 0;
}
