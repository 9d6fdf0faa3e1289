#pragma once

#include "6-envelope/PrintChoice.h"

class QWidget;

// Asks where one print command goes. The program asks with the print dialog
// (FrmPrintChoice); tests put a scripted one in its place, as they do the
// platform's backends.
class PrintChoiceBackend
{
public:
    virtual ~PrintChoiceBackend() = default;
    // Edits *choice; false when the operator cancelled.
    virtual bool ask(QWidget* owner, PrintChoice* choice) = 0;
};

// 打印信封, 打印校准页, the batch's 打印 and the history's 重新打印 ask here.
class PrintChoiceQuestion
{
public:
    // Starts from *choice (where the type last printed) and edits it; false
    // when the operator cancelled.
    static bool ask(QWidget* owner, PrintChoice* choice);
    // The backend is not owned. Until the program installs the print dialog
    // at start-up (as it installs the platform's Qt backends), nothing is
    // asked and a print goes where it was offered; nullptr restores that.
    static void setBackend(PrintChoiceBackend* backend);
    static PrintChoiceBackend* backend(); // nullptr when none is installed
    // The print dialog, the program's own backend.
    static PrintChoiceBackend* dialog();
};
