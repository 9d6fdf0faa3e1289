#pragma once

#include <QString>

class QWidget;

// After a print into a PDF file: where the file is, with 打开文件夹 to open
// its folder in the desktop's file manager.
namespace PdfSavedNotice {
QString text(const QString& pdfFile); // "已保存到 /path/file.pdf"
inline const QString kOpenFolder = QStringLiteral("打开文件夹");
void show(QWidget* parent, const QString& pdfFile);
} // namespace PdfSavedNotice
