#pragma once

#include "6-addressbook/BatchQueue.h"
#include "6-envelope/BatchPrintRun.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QList>
#include <QString>

// What the batch tests' child processes share before they print: the program
// folder's database open with an operator logged in, a type's layout and the
// queue as it stands, and the sender the batch window would give.
struct BatchChild
{
    LayoutWorkingCopy layout;
    QList<BatchQueue::Entry> entries;

    // 0 when ready, otherwise the exit code the child ends with (the reason
    // on stderr).
    int open(const QString& programFolder, int postId);
    static BatchPrintRun::Sender sender(); // DL号信封, 鹭岛文具厂
};
