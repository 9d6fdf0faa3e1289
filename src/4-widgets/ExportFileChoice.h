#pragma once

#include <QString>

class QWidget;

// Where a list's 导出 writes: asks for a spreadsheet file name (.xlsx, or
// .xls for older Excel) and adds .xlsx when the operator typed neither.
// Empty when the operator cancelled.
QString AskExportFile(QWidget* parent);
