#pragma once

#include "3-components/TextColumnIndex.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Reads text columns of a table of an SQLite file into TextColumnIndexes on
// a thread of its own, over a connection of its own, so that a window never
// waits for a whole column: it answers from the database (a LIMIT) until the
// columns are there. The rows are read in slices by FID, each its own read
// transaction, so that a save never waits for more than one slice.
class BackgroundColumnRead
{
public:
    using Columns = std::vector<std::shared_ptr<TextColumnIndex>>;

    // Starts reading at once; done() is called on the thread that made the
    // object's event loop (the main thread) when the columns are read.
    BackgroundColumnRead(const QString& file, const QString& table, const QStringList& columns,
                         std::function<void()> done = {});
    // Stops the read (at the next row) and waits for the thread.
    ~BackgroundColumnRead();
    BackgroundColumnRead(const BackgroundColumnRead&) = delete;
    BackgroundColumnRead& operator=(const BackgroundColumnRead&) = delete;

    const QStringList& columns() const { return m_columns; }
    bool finished() const;
    // Once finished: the columns in the order asked (empty after a failure,
    // with *error), handed over once.
    Columns take(QString* error);
    // Waits until finished (the benchmarks, the tests).
    void wait();

private:
    struct Shared
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> finished{false};
        std::mutex mutex;
        Columns columns;
        QString error;
    };
    static void read(const QString& file, const QString& table, const QStringList& columns,
                     Shared& shared);

    QStringList m_columns;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
