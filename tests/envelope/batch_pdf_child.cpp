// Child process of the batch-to-PDF kill test: prints the whole batch queue of
// a program folder into one PDF file, as 批量打印 does for PDF output, and is
// killed (SIGKILL, by itself) the moment that file reaches the given step.
//
//   batch_pdf_child <program folder> <type id> <pdf file> <step>
//   step: started, pages-written, recorded, committed, published, none
#include "3-components/SearchMemory.h"
#include "6-envelope/PdfFileCommit.h"
#include "6-envelope/ui/QtEnvelopeOutput.h"
#include "support/BatchChild.h"

#include <QApplication>
#include <QPrinter>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SearchMemory searchMemory;
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    BatchChild child;
    if (const int failed = child.open(args[1], args[2].toInt()))
        return failed;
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
    QtEnvelopeOutput output(&printer);
    BatchPrintRun run(child.layout, BatchChild::sender());
    const BatchPrintRun::Outcome outcome = run.print(output, child.entries, true);
    if (outcome.failed)
        std::fprintf(stderr, "%s\n", qPrintable(outcome.error));
    return outcome.failed ? 6 : 0;
}
