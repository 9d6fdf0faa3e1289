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
    MessageShown m{text(pdfFile), QStringLiteral("提示"), MsgIcon::Information, MsgButtons::YesNo};
    m.yesText = kOpenFolder;
    m.noText = QStringLiteral("确定");
    m.defaultAnswer = MsgAnswer::No; // Enter just closes the notice
    if (MessageBox::show(parent, m) == MsgAnswer::Yes)
        Desktop::openUrl(QUrl::fromLocalFile(QFileInfo(pdfFile).absolutePath()).toString());
}
