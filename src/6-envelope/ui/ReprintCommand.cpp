/*
 * Takes a reprint whose envelopes are already read from the check of its destination to the
 * summary. A missing destination, or a refusal when items do not fit, ends it before a printer is
 * created. HistoryReprint does the run and calls back with its progress, which is also where a
 * cancel is noticed.
 */
#include "6-envelope/ui/ReprintCommand.h"

#include "1-platform/MessageBox.h"
#include "6-envelope/HistoryReprint.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/ui/PdfSavedNotice.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "6-envelope/ui/QtEnvelopeOutput.h"

#include <QPrinter>
#include <QProgressDialog>

PrintChoice ReprintCommand::initialChoice(const HistoryReprint& reprint)
{
    return ProgramPrinter::initialChoice(reprint.firstPostId(), PrinterAccess::anyInstalled());
}

void ReprintCommand::print(QWidget* parent, const HistoryReprint& reprint,
                           const PrintChoice& choice)
{
    // A PDF file needs no printer; paper does.
    if (choice.toPdf() ? choice.pdfFile.isEmpty() : !PrinterAccess::anyInstalled()) {
        MessageBox::show(parent,
                         QStringLiteral("您的计算机没有安装打印机，请安装打印机后再进行此操作！"),
                         QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    const QStringList notFitting = reprint.misfits();
    if (!notFitting.isEmpty() &&
        MessageBox::show(parent, ItemFit::question(notFitting), QStringLiteral("提示"),
                         MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Declared before the output that is given its bare pointer, so the printer is destroyed after
    // it.
    const std::unique_ptr<QPrinter> printer = PrinterAccess::printerFor(choice);
    QtEnvelopeOutput output(printer.get());
    QProgressDialog progress(QStringLiteral("正在重新打印…"), QStringLiteral("取消"), 0,
                             reprint.count(), parent);
    progress.setObjectName(QStringLiteral("ReprintProgress"));
    progress.setWindowTitle(kProgramCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const HistoryReprint::Outcome outcome = reprint.print(output, [&progress](int done, int total) {
        // In a window-modal dialog setValue() also processes events, which lets a click on 取消
        // arrive during the run.
        progress.setValue(done);
        // The label names the envelope after those done: 0 of 3 reads 1 / 3, and qMin keeps 3 of 3
        // from reading 4 / 3.
        progress.setLabelText(
            QStringLiteral("正在重新打印第 %1 / %2 个信封…").arg(qMin(done + 1, total)).arg(total));
        return !progress.wasCanceled();
    });
    progress.close();
    const MsgIcon icon = outcome.failed ? MsgIcon::Warning : MsgIcon::Information;
    // A run that ended before its first envelope gets the plain message, even when the output is
    // one document.
    if (output.isOneDocument() && outcome.printed > 0)
        PdfSavedNotice::show(parent, output.fileName(), reprint.summary(outcome), kProgramCaption,
                             icon);
    else
        MessageBox::show(parent, reprint.summary(outcome), kProgramCaption, icon);
}
