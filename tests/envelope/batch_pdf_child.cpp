// Child process of the batch-to-PDF kill test: prints the whole batch queue of
// a program folder into one PDF file, as 批量打印 does for PDF output, and is
// killed (SIGKILL, by itself) the moment that file reaches the given step.
//
//   batch_pdf_child <program folder> <type id> <pdf file> <step>
//   step: started, pages-written, recorded, committed, published, none
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PdfFileCommit.h"
#include "6-envelope/ui/BatchPrintRun.h"

#include <QApplication>
#include <QPrinter>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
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
    using Step = PdfFileCommit::Step;
    const QHash<QString, Step> steps{{QStringLiteral("started"), Step::Started},
                                     {QStringLiteral("pages-written"), Step::PagesWritten},
                                     {QStringLiteral("recorded"), Step::Recorded},
                                     {QStringLiteral("committed"), Step::Committed},
                                     {QStringLiteral("published"), Step::Published}};
    if (steps.contains(args[4])) {
        const Step killAt = steps.value(args[4]);
        PdfFileCommit::setStepHook([killAt](Step step) {
            if (step == killAt)
                std::raise(SIGKILL);
        });
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(args[3]);
    BatchPrintRun run(layout, {QStringLiteral("DL号信封"), QStringLiteral("鹭岛文具厂"),
                               QStringLiteral("厦门市思明区"), QStringLiteral("361000")});
    const BatchPrintRun::Outcome outcome = run.print(&printer, entries, true);
    if (outcome.failed)
        std::fprintf(stderr, "%s\n", qPrintable(outcome.error));
    return outcome.failed ? 6 : 0;
}
