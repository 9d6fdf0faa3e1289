/*
 * Copies the program's tables between a SQLite file and a shared database, in either direction.
 * The source is read inside one transaction while the target's tables are created, filled and
 * counted inside another, so a mismatch or an SQL error undoes the target's work. A new SQLite
 * file is built under a temporary name and gets its final name only after both connections are
 * closed. Errors travel upwards as text through the error pointer, with false as the result.
 */
#include "6-maintenance/DatabaseCopy.h"

#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "2-db/Schema.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace DatabaseCopy {

namespace {
// Rows bound to one INSERT. A table of 600 rows goes over as two full statements of 250 and a last
// one of 100.
constexpr int kRowsPerStatement = 250;

// A private connection on one database, removed when it goes.
class Connection
{
public:
    // A failed open does not throw: the text is kept and the caller must look at error() before
    // using db(). The readOnly flag has an effect on a SQLite file only.
    Connection(const DatabaseChoice& choice, const QString& sqlitePath, bool readOnly)
        : m_name(QStringLiteral("copy-") + QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Dialect::driverName(choice.engine), m_name);
        if (choice.isShared()) {
            db.setHostName(choice.host);
            // Qt takes -1 as "use the driver's default port", which is what a stored 0 means here.
            db.setPort(choice.port == 0 ? -1 : choice.port);
            db.setDatabaseName(choice.name);
            db.setUserName(choice.user);
            db.setConnectOptions(choice.connectOptions());
        } else {
            db.setDatabaseName(sqlitePath);
            if (readOnly)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        if (!db.open())
            m_error = db.lastError().text().trimmed();
    }
    ~Connection()
    {
        // The false argument fetches the connection without opening it again. Every QSqlDatabase
        // copy and query made from db() must be gone before this destructor runs.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

QString describe(const DatabaseChoice& c)
{
    return c.isShared() ? c.description()
                        : QStringLiteral("数据库文件“%1”").arg(QDir::toNativeSeparators(c.file));
}

// Counts the program's tables present in db, ignoring case; -1 means that the list could not be
// read and error says why.
int programTables(QSqlDatabase& db, QString* error)
{
    QStringList names;
    if (!Dialect::tableNames(db, &names, error))
        return -1;
    int found = 0;
    for (const QString& name : names)
        if (Schema::tableNames().contains(name, Qt::CaseInsensitive))
            ++found;
    return found;
}

// SQLite's batch queue keeps its order in the implicit rowid.
QString selectAll(const QString& table, bool sqliteSource)
{
    // SELECT * leaves the implicit rowid out, so it is asked for by name. It then becomes the
    // first column of the record, and copyTable names it in the INSERT like any other column.
    if (sqliteSource && table == QLatin1String("Qel_MorvastelAll"))
        return QStringLiteral("SELECT rowid, * FROM ") + table;
    return QStringLiteral("SELECT * FROM ") + table;
}

bool countCopiedRows(QSqlDatabase& db, const QString& table, qint64* rows, QString* error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT count(*) FROM ") + table, {}, error) || !q.next())
        return false;
    *rows = q.value(0).toLongLong();
    return true;
}

// Streams one table across in batches. The column names come from the source's result, so the
// target needs columns of the same names, but their order there does not matter.
bool copyTable(QSqlDatabase& source, QSqlDatabase& target, const QString& table, bool sqliteSource,
               QString* error)
{
    QSqlQuery read(source);
    // Forward only keeps Qt from caching every row already read, which matters for a long table.
    read.setForwardOnly(true);
    if (!Sql::exec(read, selectAll(table, sqliteSource), {}, error))
        return false;
    const QSqlRecord record = read.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(table, columns.join(QStringLiteral(", ")));
    // Three columns give "(?,?,?)"; joined by commas, this is repeated once for each row in the
    // statement.
    const QString oneRow = QLatin1Char('(') +
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                           QLatin1Char(')');
    // Full batches reuse one prepared statement; the rest gets its own.
    QSqlQuery full(target);
    if (!full.prepare(head + QStringList(kRowsPerStatement, oneRow).join(QLatin1Char(',')))) {
        *error = Sql::failure(full.lastError());
        return false;
    }
    QVariantList values;
    values.reserve(kRowsPerStatement * columns.size());
    int pending = 0;
    // Sends the pending rows and empties the buffer. With nothing pending it succeeds at once,
    // which covers an empty table and a row count that is an exact multiple of the batch size.
    const auto flush = [&]() {
        if (pending == 0)
            return true;
        bool ok = true;
        if (pending == kRowsPerStatement) {
            // Values are bound by position, row after row, in the same order in which the read
            // loop appended them.
            for (const QVariant& v : std::as_const(values))
                full.addBindValue(v);
            ok = full.exec();
            if (!ok)
                *error = Sql::failure(full.lastError());
        } else {
            QSqlQuery rest(target);
            ok = Sql::exec(rest, head + QStringList(pending, oneRow).join(QLatin1Char(',')), values,
                           error);
        }
        values.clear();
        pending = 0;
        return ok;
    };
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i)
            values << read.value(i);
        if (++pending == kRowsPerStatement && !flush())
            return false;
    }
    // next() returns false at the end of the rows and on a read error alike; without this test a
    // broken read would pass for a complete one.
    if (read.lastError().isValid()) {
        *error = Sql::failure(read.lastError());
        return false;
    }
    return flush();
}

// Runs inside the target's transaction. Each failure returns false with the reason in error, and
// counts is to be used only after a true result.
bool copyAll(QSqlDatabase& source, QSqlDatabase& target, QList<TableCount>* counts, QString* error)
{
    const bool sqliteSource = Dialect::engineOf(source) == DatabaseChoice::Engine::Sqlite;
    const bool toServer = Dialect::engineOf(target) == DatabaseChoice::Engine::Postgres;
    QSqlQuery q(target);
    if (toServer) {
        // The lock lasts until the transaction ends. A second copy into the same database waits
        // here, and its check for existing tables then sees what the first one committed.
        if (!Sql::exec(q, "SELECT pg_advisory_xact_lock(20771)", {}, error))
            return false;
        q.finish();
        QString reason;
        const int found = programTables(target, &reason);
        // Zero is the only result that goes on: -1 passes on the reason for the failed listing,
        // and a positive count refuses a database that already has some of the tables.
        if (found != 0) {
            *error = found < 0 ? reason
                               : QStringLiteral("目标数据库中已经有本程序的表，只能复制到空的"
                                                "数据库。请让数据库管理员新建一个空数据库，"
                                                "在复制完成前不要用信封打印程序打开它。");
            return false;
        }
        if (!Sql::exec(q, "CREATE EXTENSION IF NOT EXISTS citext", {}, error))
            return false;
    }
    for (const QString& statement : Schema::createStatements(Dialect::engineOf(target)))
        if (!Sql::exec(q, statement, {}, error))
            return false;
    counts->clear();
    for (const QString& table : Schema::tableNames()) {
        // The chain stops at its first failure: count the source, copy, then count the target. The
        // -1 in copied can never equal a real count.
        TableCount count{table, 0};
        qint64 copied = -1;
        if (!countCopiedRows(source, table, &count.rows, error) ||
            !copyTable(source, target, table, sqliteSource, error) ||
            !countCopiedRows(target, table, &copied, error))
            return false;
        if (copied != count.rows) {
            *error =
                QStringLiteral("表 %1 复制后的行数（%2）与原数据库（%3）不一致，复制没有完成。")
                    .arg(table)
                    .arg(copied)
                    .arg(count.rows);
            return false;
        }
        counts->append(count);
    }
    // Inserting explicit ids does not advance a PostgreSQL sequence, so the resets come last, when
    // the copied rows are in place.
    if (toServer)
        for (const QString& statement : Schema::identityResetStatements())
            if (!Sql::exec(q, statement, {}, error))
                return false;
    return true;
}
} // namespace

bool copy(const DatabaseChoice& from, const DatabaseChoice& to, QList<TableCount>* counts,
          QString* error)
{
    error->clear();
    // Exactly one side must be shared; file to file and server to server are both refused here.
    if (from.isShared() == to.isShared()) {
        *error = QStringLiteral("只能在本机数据库文件和共享数据库之间复制。");
        return false;
    }
    QString reason;
    if (!from.isShared() && !Database::isSoundProgramDatabase(from.file, &reason)) {
        *error = reason;
        return false;
    }
    // Stays empty for a shared target, where the transaction alone protects the data and no file
    // is made.
    const QString newFile = to.isShared() ? QString() : to.file + QStringLiteral(".new");
    if (!to.isShared()) {
        if (QFileInfo::exists(to.file)) {
            *error = QStringLiteral("文件“%1”已经存在。复制只写入新的数据库文件，请换一个文件名"
                                    "或先把原文件移走。")
                         .arg(QDir::toNativeSeparators(to.file));
            return false;
        }
        // Made if missing; an existing folder (even /tmp) keeps its rights.
        QDir().mkpath(QFileInfo(to.file).absolutePath());
        // A file left by an interrupted run would already contain tables, so it goes before the
        // connection opens.
        QFile::remove(newFile);
    }
    bool ok = false;
    {
        Connection source(from, from.file, true);
        Connection target(to, newFile, false);
        if (!source.error().isEmpty() || !target.error().isEmpty()) {
            *error = QStringLiteral("无法打开%1：%2")
                         .arg(source.error().isEmpty() ? describe(to) : describe(from),
                              source.error().isEmpty() ? target.error() : source.error());
        } else {
            QSqlDatabase read = source.db();
            QSqlDatabase write = target.db();
            // One snapshot of the source for every table and every count.
            QSqlQuery begin(read);
            // PostgreSQL accepts the isolation level only before the first query of a transaction,
            // hence straight after it begins. SQLite needs no such statement, as its read
            // transaction already keeps one view.
            const bool snapshot =
                read.transaction() &&
                (!from.isShared() ||
                 Sql::exec(begin, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ", {}, error));
            if (!snapshot && error->isEmpty())
                *error = Sql::failure(read.lastError());
            // A listing that failed returns -1 and has filled error already; the general message
            // is written only when there is no better reason.
            if (snapshot && Dialect::engineOf(read) == DatabaseChoice::Engine::Postgres &&
                programTables(read, error) != Schema::tableNames().size() && error->isEmpty())
                *error = QStringLiteral("%1中没有本程序的表。").arg(describe(from));
            ok = snapshot && error->isEmpty() &&
                 Transaction::run(
                     write, [&](QString* failure) { return copyAll(read, write, counts, failure); },
                     error);
            // The source was only read, so rolling back merely ends its snapshot, after success
            // and failure alike.
            read.rollback();
        }
    }
    // Both connections are closed by now, so the file is complete when renamed. QFile::rename
    // refuses to overwrite, so a file that has appeared under the final name meanwhile makes the
    // copy fail instead of being lost.
    if (!to.isShared()) {
        if (ok) {
            Database::makePrivateFile(newFile);
            ok = QFile::rename(newFile, to.file);
            if (!ok)
                *error = QStringLiteral("无法写入数据库文件“%1”。")
                             .arg(QDir::toNativeSeparators(to.file));
        }
        if (!ok)
            QFile::remove(newFile);
    }
    return ok;
}

} // namespace DatabaseCopy
