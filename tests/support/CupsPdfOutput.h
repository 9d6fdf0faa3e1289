#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>

// What the cups-pdf test queues (scripts/test-env.sh) write.

// The folder cups-pdf writes this user's jobs to.
QString cupsPdfFolder();

// The PDF cups-pdf wrote for a job started after `start`: the newest file since
// then whose name holds `title` (cups-pdf names files by the job's title) with
// a first sheet of the given size. Waits up to 30 s; empty when none came.
// Other test runs may share the queue.
QString waitForCupsPdf(const QDateTime& start, QSizeF sheetMm, const QString& title);
