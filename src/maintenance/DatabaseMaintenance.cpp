/*
 * Backs up, restores and compacts the program's database file. Both backup and restore go through
 * copyFileAtomically, which leaves an existing target as it was unless the whole copy succeeds.
 * Restore checks the chosen file while the database is still open, then closes it, keeps a safety
 * copy, replaces the file and opens it again; its failure paths after the close also try to reopen
 * it.
 */
#include "maintenance/DatabaseMaintenance.h"

#include "db/Database.h"
#include "db/Sql.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace DatabaseMaintenance {

// Named by day, so two backups on one day get the same name. The folder path must end with a
// separator.
QString defaultBackupName(const QDate& date)
{
    return AppPaths::backupFolder() + date.toString(QStringLiteral("yy-MM-dd"))
           + QStringLiteral(".mdb");
}

// "data" becomes "data.mdb" and "data.bak" becomes "data.bak.mdb", while "A.MDB" stays. Blank
// input stays empty, so the caller can tell that nothing was typed.
QString normaliseBackupName(const QString& typed)
{
    QString name = typed.trimmed();
    if (!name.isEmpty() && !name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
        name += QStringLiteral(".mdb");
    return name;
}

// Copies through a temporary file that takes the target's name only on commit. The error pointer
// must not be null.
bool copyFileAtomically(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(from), source.errorString());
        return false;
    }
    QSaveFile target(to);
    // Without the fallback, a folder that allows no temporary file makes open fail instead of
    // having the target overwritten in place.
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(to), target.errorString());
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        // A negative count is a read error, and a short write, as on a full disk, counts as a
        // failure too; zero is the end of the file.
        if (n < 0 || (n > 0 && target.write(buffer.constData(), n) != n)) {
            *error = QStringLiteral("复制文件时出错：%1")
                         .arg(n < 0 ? source.errorString() : target.errorString());
            target.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    if (!target.commit()) {
        *error = QStringLiteral("无法写入文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(to), target.errorString());
        return false;
    }
    return true;
}

// The target's folder must already exist; it is not created here, so a mistyped path gives an
// error.
bool backup(const QString& target, QString* error)
{
    const QString info = QFileInfo(target).absolutePath();
    if (!QFileInfo(info).isDir()) {
        *error = QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(info));
        return false;
    }
    return copyFileAtomically(AppPaths::databaseFile(), target, error);
}

RestoreResult restore(const QString& source)
{
    RestoreResult result;
    const QString database = AppPaths::databaseFile();
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) {
        result.error = QStringLiteral("文件未找到");
        return result;
    }
    // Canonical paths see through links and relative parts, so the live database is recognised
    // however it was chosen.
    if (sourceInfo.canonicalFilePath() == QFileInfo(database).canonicalFilePath()) {
        result.error = QStringLiteral("所选文件就是正在使用的数据库，无需恢复。");
        return result;
    }
    QString reason;
    if (!Database::isProgramDatabase(source, &reason)) {
        result.error = QStringLiteral("所选文件不是本程序的数据备份，数据没有恢复，原有数据保持不变。\n")
                       + reason;
        return result;
    }

    // Closed before the copy, since an open connection could hold the file or go on using the old
    // contents.
    Database::close();
    QDir().mkpath(AppPaths::backupFolder());
    // Never reuse a name: the file being restored may be an earlier safety copy.
    const QString stem = AppPaths::backupFolder() + QStringLiteral("恢复前数据-")
                         + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString safety = stem + QStringLiteral(".mdb");
    // If the plain name is taken, the copies go on as "-2", "-3" and so on.
    for (int n = 2; QFileInfo::exists(safety); ++n)
        safety = stem + QStringLiteral("-%1.mdb").arg(n);
    if (QFileInfo::exists(database) && !copyFileAtomically(database, safety, &reason)) {
        result.error = QStringLiteral("无法保存当前数据的安全备份，数据没有恢复。\n") + reason;
        Database::OpenDatabase();
        return result;
    }
    // On failure the old database file is still in place, so it is simply opened again.
    if (!copyFileAtomically(source, database, &reason)) {
        result.error = reason;
        Database::OpenDatabase();
        return result;
    }
    result.safetyCopy = safety;
    result.restored = Database::OpenDatabase();
    if (!result.restored)
        result.error = QStringLiteral("恢复的数据库无法打开。");
    return result;
}

// Opens the database when needed and leaves it open. VACUUM rebuilds the file without its free
// space and cannot run inside a transaction.
bool compact(QString* error)
{
    if (!Database::isOpen() && !Database::OpenDatabase()) {
        *error = QStringLiteral("数据库没有打开。");
        return false;
    }
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "VACUUM", {}, error);
}

} // namespace DatabaseMaintenance
