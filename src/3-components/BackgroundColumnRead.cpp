/*
 * Fills one TextColumnIndex per requested column on a worker thread and passes the set back
 * through a Shared block that thread and object both hold. The worker builds the indexes
 * privately, publishes them or an error under the mutex, then sets finished and queues done() on
 * the application object. A take() before finished() is true may find neither columns nor error.
 */
#include "3-components/BackgroundColumnRead.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

namespace {
// Rows read in one read transaction.
constexpr int kSlice = 20000;
} // namespace

BackgroundColumnRead::BackgroundColumnRead(const QString& file, const QString& table,
                                           const QStringList& columns, std::function<void()> done)
    : m_columns(columns), m_shared(std::make_shared<Shared>())
{
    auto shared = m_shared;
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    m_thread = std::thread([file, table, columns, shared, app, done = std::move(done)] {
        read(file, table, columns, *shared);
        // Set only after read() has published, so whoever sees it can take the result. A done()
        // already queued is not withdrawn by the destructor.
        shared->finished = true;
        if (done && app && !shared->stop)
            QMetaObject::invokeMethod(app, done, Qt::QueuedConnection);
    });
}

BackgroundColumnRead::~BackgroundColumnRead()
{
    // Without the stop flag the join would last as long as the whole read.
    m_shared->stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundColumnRead::finished() const
{
    return m_shared->finished;
}

void BackgroundColumnRead::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

BackgroundColumnRead::Columns BackgroundColumnRead::take(QString* error)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (error && !m_shared->error.isEmpty())
        *error = m_shared->error;
    return std::move(m_shared->columns);
}

void BackgroundColumnRead::read(const QString& file, const QString& table,
                                const QStringList& columns, Shared& shared)
{
    Columns read;
    for (qsizetype i = 0; i < columns.size(); ++i)
        read.push_back(std::make_shared<TextColumnIndex>());
    QString error;
    // Connection names are shared by the whole process; the UUID keeps simultaneous reads apart.
    const QString name = QStringLiteral("columns-") + QUuid::createUuid().toString();
    {
        // The block destroys this handle before removeDatabase(), which expects no open use of the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QList<TextColumnIndex*> into;
        for (const auto& c : read)
            into << c.get();
        // False without an error text means the read was stopped; giving it a text keeps
        // half-filled columns from being published below.
        if (!db.open())
            error = db.lastError().text();
        else if (!TextColumnIndex::readColumnsInSlices(db, table, columns, into, kSlice,
                                                       &shared.stop, &error) &&
                 error.isEmpty())
            error = QStringLiteral("stopped");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (error.isEmpty())
        shared.columns = std::move(read);
    else
        shared.error = error;
}
