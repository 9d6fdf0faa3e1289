#pragma once

#include "6-envelope/PrintChoice.h"

class HistoryReprint;
class QWidget;

// The history's 重新打印 once the envelopes are read (HistoryReprint): where
// the print dialog starts, and the run where the operator chose, with a
// progress dialog that can cancel and its summary told (with 打开文件夹 after
// a PDF file, as 打印信封 tells it).
namespace ReprintCommand {
// Where the first envelope's type last printed.
PrintChoice initialChoice(const HistoryReprint& reprint);
void print(QWidget* parent, const HistoryReprint& reprint, const PrintChoice& choice);
} // namespace ReprintCommand
