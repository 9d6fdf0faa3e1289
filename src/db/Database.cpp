/*
 * Opens, creates and checks the SQLite file behind the one named connection that the program
 * shares. open() closes that connection, has createFile() build the file when none exists, tests
 * it with isProgramDatabase(), and only then points the shared connection at it. Creation and the
 * test run on private connections from withConnection(), so a file that fails the test never
 * reaches the shared one. These functions report failure by a bool and an optional error text,
 * which OpenDatabase() turns into a message box.
 */
#include "db/Database.h"

#include "db/Schema.h"
#include "db/Seed.h"
#include "db/Sql.h"
#include "platform/AppPaths.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Database {

namespace {
const QString kConnection = QStringLiteral("SharedConnection");

// Must run before a transaction begins, because SQLite refuses to change the synchronous level
// inside one. That level belongs to the connection and not to the file, so open() sets it again
// even for a file that createFile() has just configured.
bool configure(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // One file is the whole database (no WAL side files), and every commit
    // reaches the disk before it returns.
    return Sql::exec(q, "PRAGMA journal_mode=DELETE", {}, error)
           && Sql::exec(q, "PRAGMA synchronous=FULL", {}, error);
}

// Runs fn on a private connection to path and removes the connection after.
template <typename Fn> bool withConnection(const QString& path, const QString& options, Fn fn)
{
    // A random name cannot collide with a live connection; addDatabase() would replace one of the
    // same name.
    const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        // The handle lives in its own block so that it is gone before removeDatabase(), which
        // needs every copy and query of the connection to be destroyed first. For the same reason
        // fn must not keep db or a query on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        ok = fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Returns -1 when the query fails, so that 0 can mean a readable database with none of the tables.
// SQLite opens a file without reading it, so a file that is no database at all fails here and not
// in db.open().
int countProgramTables(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, "SELECT name FROM sqlite_master WHERE type = 'table'", {}, error))
        return -1;
    const QStringList wanted = Schema::tableNames();
    int found = 0;
    while (q.next())
        if (wanted.contains(q.value(0).toString(), Qt::CaseInsensitive))
            ++found;
    return found;
}
} // namespace

QSqlDatabase SharedConnection()
{
    if (!QSqlDatabase::contains(kConnection))
        return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    return QSqlDatabase::database(kConnection, false);
}

bool isProgramDatabase(const QString& path, QString* error)
{
    // Also turns away a folder, for which open()'s exists() test is true.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return withConnection(path, QStringLiteral("QSQLITE_OPEN_READONLY"), [&](QSqlDatabase& db) {
        QString reason;
        int found = db.open() ? countProgramTables(db, &reason) : -1;
        // An empty reason with -1 means that db.open() itself failed, so the text comes from the
        // connection.
        if (found < 0 && reason.isEmpty())
            reason = db.lastError().text();
        // All the tables must be there: with nine names wanted, eight found is a refusal. Further
        // tables in the file do no harm, as only wanted names are counted.
        if (found == Schema::tableNames().size())
            return true;
        if (error)
            *error = QStringLiteral("文件“%1”不是本程序的数据库。%2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    });
}

bool createFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”，请检查程序文件夹是否可以写入。")
                         .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // The temporary file sits in the target's own folder, so the later rename stays on one volume.
    // A leftover from an interrupted run is removed first, or CREATE TABLE would fail on the
    // tables it already holds.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    bool ok = withConnection(temp, QString(), [&](QSqlDatabase& db) {
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        if (!configure(db, error) || !db.transaction())
            return false;
        // A failure here returns with the transaction still open; closing the connection in
        // withConnection() discards it.
        for (const QString& statement : Schema::createStatements())
            if (!Sql::exec(q, statement, {}, error))
                return false;
        // Releases the last statement so that it is not still active when the transaction commits.
        q.finish();
        if (!Seed::insert(db, error) || !db.commit()) {
            db.rollback();
            return false;
        }
        return true;
    });
    // QFile::rename() does not overwrite, so a database that has appeared at path in the meantime
    // is kept and the creation fails. The connection is closed by now, which Windows needs before
    // it renames a file.
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法写入数据库文件“%1”。").arg(QDir::toNativeSeparators(path));
    }
    if (!ok) {
        QFile::remove(temp);
        if (error && error->isEmpty())
            *error = QStringLiteral("无法创建数据库文件“%1”。").arg(QDir::toNativeSeparators(path));
        // Puts the folder in front of bare SQL errors. The texts above that quote the full path
        // already contain the folder and stay as they are.
        if (error && !error->contains(QDir::toNativeSeparators(info.absolutePath())))
            *error = QStringLiteral("无法在文件夹“%1”中创建数据库：%2")
                         .arg(QDir::toNativeSeparators(info.absolutePath()), *error);
    }
    return ok;
}

bool open(const QString& path, QString* error)
{
    // Comes first, so that after any failure below the earlier database is not left open under the
    // shared name.
    close();
    if (!QFileInfo::exists(path) && !createFile(path, error))
        return false;
    if (!isProgramDatabase(path, error))
        return false;
    QSqlDatabase db = SharedConnection();
    db.setDatabaseName(path);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!configure(db, error) || !Seed::addMissingLayoutItems(db, error)) {
        db.close();
        return false;
    }
    // Lists read whole tables in index order; mapping the file spares a read
    // call for every page the small default cache has dropped.
    QSqlQuery q(db);
    // The limit is 256 * 1024 * 1024 bytes, or 256 MB. The result is ignored because reading works
    // without the mapping, only with more calls.
    Sql::exec(q, "PRAGMA mmap_size=268435456");
    return true;
}

bool OpenDatabase()
{
    QString error;
    if (open(AppPaths::databaseFile(), &error))
        return true;
    MessageBox::error(nullptr, error);
    return false;
}

void close()
{
    // Asks for the name first, so that closing before the first open does not create a connection.
    if (QSqlDatabase::contains(kConnection))
        QSqlDatabase::database(kConnection, false).close();
}

bool isOpen()
{
    return QSqlDatabase::contains(kConnection) && SharedConnection().isOpen();
}

int CountRows(const QString& table)
{
    // Only the program's own table names are ever put into the statement.
    if (!Schema::tableNames().contains(table) || !isOpen())
        return 0;
    QSqlQuery q(SharedConnection());
    if (!Sql::exec(q, QStringLiteral("select count(FID) from ") + table) || !q.next())
        return 0;
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}

} // namespace Database
