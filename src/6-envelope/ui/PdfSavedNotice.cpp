/*
 * Tells the operator where a PDF was written and offers to open its folder. The short show
 * forwards to the full one with an empty summary, and both word the path through text.
 */
#include "6-envelope/ui/PdfSavedNotice.h"

#include "1-platform/Desktop.h"
#include "1-platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

QString PdfSavedNotice::text(const QString& pdfFile)
{
    return QStringLiteral("已保存到 %1")
        .arg(QDir::toNativeSeparators(QFileInfo(pdfFile).absoluteFilePath()));
}

void PdfSavedNotice::show(QWidget* parent, const QString& pdfFile)
{
    show(parent, pdfFile, QString(), QStringLiteral("提示"), MsgIcon::Information);
}

void PdfSavedNotice::show(QWidget* parent, const QString& pdfFile, const QString& summary,
                          const QString& caption, MsgIcon icon)
{
    const QString where = text(pdfFile);
    // A summary goes on its own line above the path; an empty one leaves no blank line.
    MessageShown m{summary.isEmpty() ? where : summary + QLatin1Char('\n') + where, caption, icon,
                   MsgButtons::YesNo};
    m.yesText = kOpenFolder;
    m.noText = QStringLiteral("确定");
    m.defaultAnswer = MsgAnswer::No; // Enter just closes the notice
    // Opens the folder, not the PDF: for /a/b.pdf this is /a.
    if (MessageBox::show(parent, m) == MsgAnswer::Yes)
        Desktop::openUrl(QUrl::fromLocalFile(QFileInfo(pdfFile).absolutePath()).toString());
}
