/*
 * Carries out a backup or a restore from two command-line arguments and turns the outcome into an
 * exit code. The caller asks handles first and then run, which checks the argument count, makes
 * sure the desk's file is free, and hands the work to DatabaseMaintenance. Results go to standard
 * output and failures to standard error.
 */
#include "6-maintenance/MaintenanceCommandLine.h"

#include "2-db/DatabaseLocks.h"
#include "6-maintenance/DatabaseMaintenance.h"

#include <QDir>
#include <QTextStream>

namespace MaintenanceCommandLine {

namespace {
const QString kBackup = QStringLiteral("--backup");
const QString kRestore = QStringLiteral("--restore");

// A desk's own file is also used by a running envelope printer there.
bool deskIsFree(QTextStream& err)
{
    // Static, so a lock once acquired stays held after this function returns, while the backup or
    // restore runs. With a shared database the lock is not tried.
    static DatabaseLocks::MaintenanceRunning lock;
    if (DatabaseMaintenance::sharedDatabaseChosen() || lock.acquire())
        return true;
    err << QStringLiteral("信封打印程序正在使用数据库，请先退出信封打印程序，"
                          "再进行数据备份或恢复。")
        << Qt::endl;
    return false;
}
} // namespace

bool handles(const QStringList& arguments)
{
    return !arguments.isEmpty() && (arguments.first() == kBackup || arguments.first() == kRestore);
}

// Needs arguments that handles accepted: with two arguments, anything other than --backup goes on
// to the restore.
int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 2 || arguments.at(1).trimmed().isEmpty()) {
        err << QStringLiteral("用法：envelope-maintenance --backup 文件 | --restore 文件")
            << Qt::endl;
        return 2;
    }
    if (!deskIsFree(err))
        return 1;
    if (arguments.first() == kBackup) {
        // The name is completed before it is made absolute: "nightly" becomes nightly.mdb in the
        // current folder, or nightly.dump on a shared database.
        const QString target =
            QDir().absoluteFilePath(DatabaseMaintenance::normaliseBackupName(arguments.at(1)));
        QString error;
        if (!DatabaseMaintenance::backup(target, &error)) {
            err << QStringLiteral("备份出错") << error << Qt::endl;
            return 1;
        }
        out << QStringLiteral("数据备份完成：") << QDir::toNativeSeparators(target) << Qt::endl;
        return 0;
    }
    const QString source = QDir().absoluteFilePath(arguments.at(1));
    const DatabaseMaintenance::RestoreResult result = DatabaseMaintenance::restore(source);
    if (!result.restored) {
        err << result.error << Qt::endl;
        return 1;
    }
    out << QStringLiteral("数据恢复成功!") << Qt::endl;
    if (!result.safetyCopy.isEmpty())
        out << QStringLiteral("原有数据保存在“%1”。")
                   .arg(QDir::toNativeSeparators(result.safetyCopy))
            << Qt::endl;
    return 0;
}

} // namespace MaintenanceCommandLine
