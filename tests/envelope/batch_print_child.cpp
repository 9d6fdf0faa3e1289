// Child process of the batch resume test: prints the batch queue of a program
// folder as the 批量打印 window does, one job per envelope, each job a PDF
// file of its own in OUTDIR (as a spooler keeps each finished job), until it
// is killed. After each envelope has left the queue it prints "P <name>".
//
//   batch_print_child <program folder> <type id> <outdir>
#include "3-components/SearchMemory.h"
#include "6-envelope/ui/QtEnvelopeOutput.h"
#include "support/BatchChild.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SearchMemory searchMemory;
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    BatchChild child;
    if (const int failed = child.open(args[1], args[2].toInt()))
        return failed;
    const QList<BatchQueue::Entry>& entries = child.entries;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // One job per envelope, each written as a file of its own.
    QtEnvelopeOutput output(&printer, false);
    BatchPrintRun run(child.layout, BatchChild::sender());
    const QDir out(args[3]);
    const BatchPrintRun::Outcome outcome = run.print(output, entries, true, [&](int done, int) {
        if (done > 0) {
            std::printf("P %s\n", entries[done - 1].name.toUtf8().constData());
            std::fflush(stdout);
        }
        if (done < entries.size())
            printer.setOutputFileName(out.filePath(entries[done].name + QStringLiteral(".pdf")));
        return true;
    });
    return outcome.failed ? 6 : 0;
}
