#pragma once

#include "1-platform/MessageBox.h"

#include <QString>

class QWidget;

// After a print into a PDF file: where the file is, with 打开文件夹 to open
// its folder in the desktop's file manager.
namespace PdfSavedNotice {
QString text(const QString& pdfFile); // "已保存到 /path/file.pdf"
inline const QString kOpenFolder = QStringLiteral("打开文件夹");
void show(QWidget* parent, const QString& pdfFile);
// A run's summary (a batch, a reprint) and where its file is, in one notice.
void show(QWidget* parent, const QString& pdfFile, const QString& summary, const QString& caption,
          MsgIcon icon);
} // namespace PdfSavedNotice
