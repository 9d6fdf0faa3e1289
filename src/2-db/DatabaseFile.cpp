/*
 * Recognises, checks and creates the program's SQLite files. The checks run from cheap to costly:
 * the table list, then the file header, then the pages, and the first failure ends them with a
 * text for the operator. checkOpen works on a connection the caller has already opened, while the
 * functions that take only a path use a short-lived one through withConnection. A new file is
 * filled under a temporary name and takes its real name last.
 */
#include "2-db/DatabaseFile.h"

#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "2-db/Schema.h"
#include "2-db/Sql.h"
#include "2-db/SqliteFileHeader.h"
#include "2-db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <initializer_list>

namespace {
bool hasAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

bool hasSqliteHeader(const QString& path)
{
    // The 16 bytes are the 15 characters and the zero byte that ends the literal. A file that is
    // shorter or cannot be opened gives false.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}
} // namespace

namespace DatabaseFile {

bool configure(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    return Sql::exec(q, "PRAGMA journal_mode=DELETE", {}, error) &&
           Sql::exec(q, "PRAGMA synchronous=FULL", {}, error);
}

// Tables that are not the program's are not counted, so extra ones do no harm. 0 means the list
// was read and held none of them, unlike -1.
int countProgramTables(QSqlDatabase& db, QString* error)
{
    QStringList names;
    if (!Dialect::tableNames(db, &names, error))
        return -1;
    const QStringList wanted = Schema::tableNames();
    int found = 0;
    // Compared without case, as SQLite itself treats table names.
    for (const QString& name : names)
        if (wanted.contains(name, Qt::CaseInsensitive))
            ++found;
    return found;
}

bool isDamageError(const QString& text)
{
    // Matches parts of SQLite's English messages, such as "database disk image is malformed" and
    // "file is not a database".
    return hasAny(text, {"malformed", "not a database", "corrupt"});
}

QString damagedMessage(const QString& path, const QString& reason)
{
    const QString backup = Database::newestBackup();
    const QString hint =
        backup.isEmpty() ? QStringLiteral("备份文件夹“%1”中没有找到数据备份，无法用备份恢复。")
                               .arg(QDir::toNativeSeparators(AppPaths::backupFolder()))
                         : QStringLiteral("请运行数据维护程序，用“数据恢复”恢复最近的备份“%1”。")
                               .arg(QDir::toNativeSeparators(backup));
    const QString what = hasSqliteHeader(path)
                             ? QStringLiteral("数据库文件“%1”已损坏，程序不能使用它。")
                             : QStringLiteral("文件“%1”不是本程序的数据库。");
    // The path is filled in before the reason is appended, so a percent sign in the reason is not
    // taken for a placeholder.
    return what.arg(QDir::toNativeSeparators(path)) + hint + QStringLiteral("\n（") + reason +
           QStringLiteral("）");
}

bool checkOpen(QSqlDatabase& db, const QString& path, Database::Check check, QString* error)
{
    QString reason;
    const int found = countProgramTables(db, &reason);
    if (found < 0 && reason.isEmpty())
        reason = db.lastError().text();
    // Tested before the count, because -1 would fail that comparison too and the operator would
    // not be told about the backup.
    if (found < 0 && isDamageError(reason)) {
        if (error)
            *error = damagedMessage(path, reason);
        return false;
    }
    // The whole set is required: one missing table is enough to refuse the file.
    if (found != Schema::tableNames().size()) {
        if (error)
            *error = QStringLiteral("文件“%1”不是本程序的数据库。%2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    const QString header = SqliteFileHeader::problem(path);
    if (!header.isEmpty()) {
        if (error)
            *error = damagedMessage(path, header);
        return false;
    }
    // The page check below reads the whole file, so an ordinary opening ends here.
    if (check == Database::Check::Header)
        return true;
    const QString pages = Database::quickCheck(db);
    if (pages != QLatin1String("ok")) {
        if (error)
            *error = damagedMessage(path, pages);
        return false;
    }
    return true;
}

} // namespace DatabaseFile

namespace Database {

QString quickCheck(QSqlDatabase& db)
{
    return Dialect::integrityCheck(db);
}

QString describeWriteError(const QString& sqliteError, const QString& folder)
{
    // The first match decides. A full disk gets its own text without SQLite's words; the
    // write-permission text keeps them in brackets, and anything else is returned unchanged.
    if (hasAny(sqliteError, {"disk is full", "No space left", "disk full"}))
        return QStringLiteral("磁盘已满，文件夹“%1”所在的磁盘没有足够的空间，请清理磁盘后再试。")
            .arg(QDir::toNativeSeparators(folder));
    if (hasAny(sqliteError, {"readonly", "read-only", "Permission denied", "unable to open"}))
        return QStringLiteral("文件夹“%1”不能写入，请检查该文件夹及其中文件的写入权限。（%2）")
            .arg(QDir::toNativeSeparators(folder), sqliteError);
    return sqliteError;
}

bool isProgramDatabase(const QString& path, QString* error)
{
    // A folder is refused here as well as a missing file, before SQLite is asked.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return DatabaseFile::withConnection(
        path, QStringLiteral("QSQLITE_OPEN_READONLY"), [&](QSqlDatabase& db) {
            QString reason;
            // A failed opening counts as -1, so the reason is then taken from the connection's
            // last error.
            int found = db.open() ? DatabaseFile::countProgramTables(db, &reason) : -1;
            if (found < 0 && reason.isEmpty())
                reason = db.lastError().text();
            if (found == Schema::tableNames().size())
                return true;
            if (error)
                *error = QStringLiteral("文件“%1”不是本程序的数据库。%2")
                             .arg(QDir::toNativeSeparators(path), reason);
            return false;
        });
}

bool isSoundProgramDatabase(const QString& path, QString* error)
{
    // The tables are looked at first, so the pages of a foreign file are not read.
    if (!isProgramDatabase(path, error))
        return false;
    return DatabaseFile::withConnection(
        path, QStringLiteral("QSQLITE_OPEN_READONLY"), [&](QSqlDatabase& db) {
            // When the opening fails, its error text stands in for the check's result; it is not
            // "ok", so it ends up in the message.
            const QString check = db.open() ? quickCheck(db) : db.lastError().text();
            if (check == QLatin1String("ok"))
                return true;
            if (error)
                *error =
                    QStringLiteral("文件“%1”已损坏。%2").arg(QDir::toNativeSeparators(path), check);
            return false;
        });
}

bool createFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!makePrivateFolder(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”，请检查是否可以在这里写入文件。")
                         .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // Beside the final path, so the rename stays within one folder. A leftover of an earlier run
    // is removed first, or SQLite would open it with its old contents.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    bool ok = DatabaseFile::withConnection(temp, QString(), [&](QSqlDatabase& db) {
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        // The settings come before the transaction, since SQLite does not change synchronous
        // inside one. Tables and seed rows then succeed or fail together.
        return DatabaseFile::configure(db, error) &&
               Transaction::run(
                   db, [&](QString* failure) { return createTables(db, failure); }, error);
    });
    // Done before the rename, so the file does not appear under its real name with wider rights.
    if (ok)
        makePrivateFile(temp);
    // QFile::rename does not replace an existing file: a database already at path stays as it is
    // and the creation fails. The connection to temp is closed by now.
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法写入数据库文件“%1”。").arg(QDir::toNativeSeparators(path));
    }
    if (!ok) {
        QFile::remove(temp);
        if (error && error->isEmpty())
            *error = QStringLiteral("无法创建数据库文件“%1”。").arg(QDir::toNativeSeparators(path));
        // An error that does not name the folder, such as SQLite's own text, is wrapped in one
        // that does. With an absolute path the rename message above already contains it and stays
        // as it is.
        if (error && !error->contains(QDir::toNativeSeparators(info.absolutePath())))
            *error = QStringLiteral("无法在文件夹“%1”中创建数据库：%2")
                         .arg(QDir::toNativeSeparators(info.absolutePath()), *error);
    }
    return ok;
}

} // namespace Database
