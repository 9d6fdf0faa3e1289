/*
 * Backs up, restores and compacts the program's database. Each command first asks the settings
 * which kind of database is chosen: a shared one is handed to ServerMaintenance, a local SQLite
 * file is handled here. Local files are written under a temporary name beside their destination
 * and renamed over it, so a failed write leaves the old file in place. A restore checks the chosen
 * file, closes the program's connection, saves the present data, installs the new file and opens
 * it, putting the saved data back if that fails.
 */
#include "6-maintenance/DatabaseMaintenance.h"

#include "1-platform/AppPaths.h"
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "2-db/DatabaseChoice.h"
#include "2-db/Sql.h"
#include "6-maintenance/ServerMaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>
#include <cstdio>
#include <unistd.h>

namespace DatabaseMaintenance {

QString backupExtension()
{
    return sharedDatabaseChosen() ? QStringLiteral(".dump") : QStringLiteral(".mdb");
}

// For 15 December 2026 the name is "26-12-15" plus the extension, so a second backup on one day
// proposes the same name.
QString defaultBackupName(const QDate& date)
{
    return AppPaths::backupFolder() + date.toString(QStringLiteral("yy-MM-dd")) + backupExtension();
}

// An empty name stays empty, so the caller can still tell that nothing was typed. With a shared
// database "office.mdb" becomes "office.dump" and "office" becomes "office.dump"; "office.DUMP" is
// left alone.
QString normaliseBackupName(const QString& typed)
{
    QString name = typed.trimmed();
    const QString extension = backupExtension();
    if (name.isEmpty() || name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    // A server archive is no database file: never named like one.
    if (extension == QLatin1String(".dump") &&
        name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
        name.chop(4);
    return name + extension;
}

namespace {
// "Unknown error" is all a failed write says on a full disk: the free space
// tells.
QString writeFailure(const QString& to, qint64 needed, const QString& reason)
{
    const QString folder = QFileInfo(to).absolutePath();
    const QStorageInfo storage(folder);
    // 1 << 20 adds a margin of one MiB: with 5 MiB needed and 5.5 MiB free, the failure is still
    // reported as a full disk.
    if (storage.isValid() && storage.bytesAvailable() < needed + (1 << 20))
        return Database::describeWriteError(QStringLiteral("disk is full"), folder);
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(to), reason);
}
} // namespace

bool copyFileAtomically(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(from), source.errorString());
        return false;
    }
    QSaveFile target(to);
    // Without the fallback, open() fails where no temporary file can be made, instead of writing
    // straight into the existing target.
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(to), target.errorString());
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        // A short write counts as a failure as well as an error code does, since the rest of the
        // block would be missing from the copy.
        if (n < 0 || (n > 0 && target.write(buffer.constData(), n) != n)) {
            *error = n < 0 ? QStringLiteral("复制文件时出错：%1").arg(source.errorString())
                           : writeFailure(to, source.size(), target.errorString());
            target.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    // Only commit() puts the finished file under its name. Buffered data may fail to reach the
    // disk as late as here, so its result decides.
    if (!target.commit()) {
        *error = writeFailure(to, source.size(), target.errorString());
        return false;
    }
    return true;
}

namespace {
QString diskErrorText(const QString& text, const QString& folder)
{
    return Database::describeWriteError(text, folder);
}

// Runs fn on a private read-write connection to path (a write connection, so
// that a journal a crash left beside it is rolled back first).
template <typename Fn> bool withWriter(const QString& path, Fn fn)
{
    // A fresh name for each call keeps this connection apart from the program's own. fn has to
    // open db itself, which lets it set connect options first, and must leave no query alive when
    // it returns.
    const QString name = QStringLiteral("maintenance-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Only to be called when no connection has the database open, because these files can hold changes
// that belong to it.
void removeJournals(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// One rename that replaces an existing file: at no moment is there no file
// under the name (a start in between would create an empty database).
bool replaceFile(const QString& from, const QString& to)
{
    // rename() replaces in one step only within one file system, which is why callers put their
    // temporary file beside the destination.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString safetyCopyName()
{
    // Never reuse a name: the file being restored may be an earlier safety copy.
    const QString stem = AppPaths::backupFolder() + QStringLiteral("恢复前数据-") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString safety = stem + backupExtension();
    // The first copy in a second has no number; the next become "…-140300-2.mdb" and
    // "…-140300-3.mdb".
    for (int n = 2; QFileInfo::exists(safety); ++n)
        safety = stem + QStringLiteral("-%1").arg(n) + backupExtension();
    return safety;
}

// Puts the file at from under the name to: copied beside it, made private
// and renamed, after any journal of the file it replaces is gone (SQLite
// would otherwise play the old file's journal into the new one).
bool installFile(const QString& from, const QString& to, QString* error)
{
    // Copying first means that a full disk or an unreadable source is found while the file under
    // the final name is still untouched.
    const QString temp = to + QStringLiteral(".restoring");
    QFile::remove(temp);
    if (!copyFileAtomically(from, temp, error))
        return false;
    Database::makePrivateFile(temp);
    removeJournals(to);
    if (!replaceFile(temp, to)) {
        QFile::remove(temp);
        *error = QStringLiteral("无法写入数据库文件“%1”。").arg(QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}
} // namespace

// Makes a checked copy of a SQLite database in four steps: write beside the target, flush to disk,
// run the quick check, rename. A failure in the writing, the check or the rename removes the
// temporary file and leaves error filled.
bool consistentCopy(const QString& from, const QString& target, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!QFileInfo(from).isFile()) {
        *error = QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(from));
        return false;
    }
    // VACUUM INTO writes a new file from one read transaction: never a torn
    // copy, whatever journal lies beside the source.
    const QString temp = target + QStringLiteral(".part");
    // VACUUM INTO refuses a file that already has content, so one left by an interrupted run must
    // go first.
    QFile::remove(temp);
    QString reason;
    const bool written = withWriter(from, [&](QSqlDatabase& db) {
        if (!db.open()) {
            reason = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        return Sql::exec(q, "VACUUM INTO ?", {temp}, &reason);
    });
    if (!written) {
        QFile::remove(temp);
        *error = diskErrorText(reason, folder);
        return false;
    }
    Database::makePrivateFile(temp);
    {
        // On the disk before it takes the backup's name.
        QFile written(temp);
        if (written.open(QIODevice::ReadWrite))
            ::fsync(written.handle());
    }
    bool sound = false;
    withWriter(temp, [&](QSqlDatabase& db) {
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // When the open fails, quickCheck is skipped and reason is taken from the connection
        // below; otherwise reason holds the check's own answer, and anything but "ok" rejects the
        // copy.
        sound = db.open() && (reason = Database::quickCheck(db)) == QLatin1String("ok");
        if (!db.isOpen())
            reason = db.lastError().text();
        return sound;
    });
    if (!sound) {
        QFile::remove(temp);
        *error = QStringLiteral("备份文件检查没有通过，备份没有完成：%1").arg(reason);
        return false;
    }
    // A journal left from the file being replaced must not be applied to the new one.
    removeJournals(target);
    if (!replaceFile(temp, target)) {
        QFile::remove(temp);
        *error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(target));
        return false;
    }
    return true;
}

bool sharedDatabaseChosen()
{
    return DatabaseChoice::fromSettings().isShared();
}

QString backupFilter()
{
    return sharedDatabaseChosen() ? QStringLiteral("共享数据库备份文件 (*.dump);;所有文件 (*)")
                                  : QStringLiteral("数据备份文件 (*.mdb);;所有文件 (*)");
}

bool backup(const QString& target, QString* error)
{
    const DatabaseChoice choice = DatabaseChoice::fromSettings();
    // Settings with a problem stop here, before the choice between server and file is relied on.
    if (!choice.problem.isEmpty()) {
        *error = choice.problem;
        return false;
    }
    if (choice.isShared())
        return ServerMaintenance::backup(choice, target, error);
    return consistentCopy(AppPaths::databaseFile(), target, error);
}

// Every refusal up to the closing of the database leaves it open and untouched. After that point
// each path that fails calls OpenDatabase() again, so the program can go on working.
RestoreResult restore(const QString& source)
{
    RestoreResult result;
    const DatabaseChoice choice = DatabaseChoice::fromSettings();
    if (!choice.problem.isEmpty()) {
        result.error = choice.problem;
        return result;
    }
    if (choice.isShared()) {
        Database::makePrivateFolder(AppPaths::backupFolder());
        const auto server = ServerMaintenance::restore(choice, source, safetyCopyName());
        result.restored = server.restored;
        result.error = server.error;
        result.safetyCopy = server.safetyCopy;
        return result;
    }
    const QString database = AppPaths::databaseFile();
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) {
        result.error = QStringLiteral("文件未找到");
        return result;
    }
    // Canonical paths resolve links and "..", so the database in use is recognised even when
    // chosen by another route.
    if (sourceInfo.canonicalFilePath() == QFileInfo(database).canonicalFilePath()) {
        result.error = QStringLiteral("所选文件就是正在使用的数据库，无需恢复。");
        return result;
    }
    QString reason;
    if (!Database::isSoundProgramDatabase(source, &reason)) {
        result.error =
            QStringLiteral("所选文件不是本程序完好的数据备份，数据没有恢复，原有数据保持不变。\n") +
            reason;
        return result;
    }

    // A connection left open would go on using the replaced file, since a rename does not affect
    // handles already open.
    Database::close();
    Database::makePrivateFolder(AppPaths::backupFolder());
    const QString safety = safetyCopyName();
    // A missing database needs no copy, and the restore simply goes on; safetyCopy then stays
    // empty in the result.
    if (QFileInfo::exists(database) && !consistentCopy(database, safety, &reason)) {
        // A damaged database cannot be copied through SQLite; it is kept as
        // it is (with its journal), since replacing it is what the operator
        // asked for.
        QString copyError;
        // A plain byte copy is the second try, as it does not need SQLite to understand the file.
        // It is left out when the described reason begins with the full-disk text, because it
        // would need the space too.
        const bool kept = !Database::describeWriteError(reason, QString())
                               .startsWith(QStringLiteral("磁盘已满")) &&
                          copyFileAtomically(database, safety, &copyError);
        // SQLite looks for a journal under the database's full name plus "-journal", so the copy
        // follows the new name: "x.mdb" gets "x.mdb-journal".
        if (kept && QFileInfo::exists(database + QStringLiteral("-journal")))
            copyFileAtomically(database + QStringLiteral("-journal"),
                               safety + QStringLiteral("-journal"), &copyError);
        if (!kept) {
            result.error =
                QStringLiteral("无法保存当前数据的安全备份，数据没有恢复，原有数据保持不变。\n") +
                reason;
            Database::OpenDatabase();
            return result;
        }
        Database::makePrivateFile(safety);
    }
    if (!installFile(source, database, &reason)) {
        // Nothing was replaced: the copy failed before the rename.
        result.error = QStringLiteral("数据没有恢复，原有数据保持不变：") + reason;
        Database::OpenDatabase();
        return result;
    }
    result.safetyCopy = QFileInfo::exists(safety) ? safety : QString();
    QString openError;
    // The real test of the restore: restored becomes true only if the program can open the
    // installed file.
    result.restored = Database::open(database, &openError);
    if (!result.restored) {
        QString putBack;
        // The saved data goes back the same way as the backup came in. The restore still counts as
        // failed, and the message tells whether the old data is back or has to be restored by hand
        // from the named copy.
        const bool back = QFileInfo::exists(safety) && installFile(safety, database, &putBack);
        result.error =
            back ? QStringLiteral("恢复的数据库无法打开，原有数据已自动放回。\n") + openError
                 : QStringLiteral("恢复的数据库无法打开，原有数据也无法自动放回，"
                                  "请用数据恢复选择安全备份“%1”。\n%2")
                       .arg(QDir::toNativeSeparators(safety), openError);
        Database::OpenDatabase();
    }
    return result;
}

// Rebuilds the local file on the program's own connection, opening it first with the whole check
// if it is closed. SQLite refuses VACUUM inside a transaction, so none may be open on that
// connection.
bool compact(QString* error)
{
    if (sharedDatabaseChosen()) {
        *error = ServerMaintenance::compactionIsTheServersJob();
        return false;
    }
    if (!Database::isOpen() && !Database::OpenDatabase(error, Database::Check::Whole)) {
        if (error->isEmpty())
            *error = QStringLiteral("数据库没有打开。");
        return false;
    }
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "VACUUM", {}, error);
}

} // namespace DatabaseMaintenance
