/*
 * Saves and replaces a PostgreSQL database by running pg_dump and pg_restore as child processes.
 * Backup and restore both rely on isProgramArchive, one to check what it has just written, the
 * other to check what it is about to load. Restore also calls backup for its safety copy, and
 * swaps the shared connection for a guard connection that keeps the desks out; every way out after
 * that swap tries to reopen the shared connection. Failures are told through error pointers, which
 * must not be null.
 */
#include "6-maintenance/ServerMaintenance.h"

#include "2-db/Database.h"
#include "2-db/RestoreGuard.h"
#include "2-db/Schema.h"
#include "2-db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <cstdio>

namespace ServerMaintenance {

namespace {
QString quoted(QString value)
{
    // Backslashes go first; after the quotes, this step would double the ones just added. For
    // example O'Neil\x becomes 'O\'Neil\\x'.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// libpq's connection string for the tools; the password comes from
// ~/.pgpass or the service file, as for the program.
QString connectionString(const DatabaseChoice& c)
{
    // A field left empty, or a port of 0, is left out altogether, so that libpq takes it from the
    // service file or its own defaults. Host db1, port 5433 and name mail give host='db1'
    // port=5433 dbname='mail', followed by the TLS options and the application name.
    QStringList parts;
    if (!c.service.isEmpty())
        parts << QStringLiteral("service=") + quoted(c.service);
    if (!c.host.isEmpty())
        parts << QStringLiteral("host=") + quoted(c.host);
    if (c.port != 0)
        parts << QStringLiteral("port=") + QString::number(c.port);
    if (!c.name.isEmpty())
        parts << QStringLiteral("dbname=") + quoted(c.name);
    if (!c.user.isEmpty())
        parts << QStringLiteral("user=") + quoted(c.user);
    parts << c.tlsOptions();
    parts << QStringLiteral("application_name='envelope-maintenance'");
    return parts.join(QLatin1Char(' '));
}

// Runs one tool to its end and succeeds only on a normal exit with code 0. The output pointer may
// be null; when given, it is filled before the exit code is looked at, so it can hold text after a
// failure too.
bool runTool(const QString& name, const QStringList& arguments, QString* output, QString* error)
{
    const QString program = tool(name);
    if (program.isEmpty()) {
        *error = QStringLiteral("没有找到 PostgreSQL 的工具 %1，请安装 postgresql-client 后再试。")
                     .arg(name);
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        *error = QStringLiteral("无法运行 %1：%2").arg(program, process.errorString());
        return false;
    }
    // A tool that reads its standard input meets the end of file instead of waiting for text
    // nobody will type.
    process.closeWriteChannel();
    // Without a time limit, since dumping or restoring a large database can take long; the calling
    // thread is blocked until the tool ends.
    process.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 没有完成：%2")
                     .arg(name, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}
} // namespace

QString compactionIsTheServersJob()
{
    return QStringLiteral("当前使用的是共享数据库（PostgreSQL）。共享数据库的压缩整理由数据库服务器"
                          "自动完成（autovacuum），不需要、也不能在这里压缩。");
}

QString tool(const QString& name)
{
    // The search path wins. Only when it lacks the tool are the version folders tried, from the
    // last name back: with 15 and 16 present, 16 is tried first, and 15 when 16 has no such
    // executable.
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    // Debian keeps the programs of each version in its own folder.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    const QStringList entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString path = versions.filePath(*it + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

bool otherConnections(QStringList* desks, QString* error)
{
    QSqlDatabase db = Database::SharedConnection();
    return otherConnections(db, desks, error);
}

bool otherConnections(QSqlDatabase& db, QStringList* desks, QString* error)
{
    // The query leaves out the connection it runs on and the server's background processes such as
    // autovacuum. A connection through a local socket has no client address and is shown as 本机.
    // The list is replaced only once the query has succeeded.
    QSqlQuery q(db);
    if (!Sql::exec(q,
                   "SELECT application_name, usename, COALESCE(host(client_addr), '本机'), "
                   "to_char(backend_start, 'YYYY-MM-DD HH24:MI') FROM pg_stat_activity "
                   "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                   "AND backend_type = 'client backend' ORDER BY backend_start",
                   {}, error))
        return false;
    desks->clear();
    while (q.next()) {
        const QString program = q.value(0).toString().trimmed();
        *desks << QStringLiteral("%1（用户 %2，地址 %3，%4 起连接）")
                      .arg(program.isEmpty() ? QStringLiteral("未知程序") : program,
                           q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    }
    return true;
}

bool isProgramArchive(const QString& path, QString* error)
{
    QString listing;
    // Listing reads the archive's table of contents and needs no database connection. On failure
    // the tool's own message is wrapped into the new text, so it must still be in the error string
    // at that point.
    if (!runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path}, &listing, error)) {
        *error = QStringLiteral("文件“%1”不是本程序共享数据库的完好备份。\n%2")
                     .arg(QDir::toNativeSeparators(path), *error);
        return false;
    }
    // The listing is searched for each table's data entry, in lower case. The space after the name
    // keeps a table from being found through a longer one that begins with it: "type" does not
    // match "typefile".
    QStringList missing;
    for (const QString& table : Schema::tableNames())
        if (!listing.contains(QStringLiteral("TABLE DATA public ") + table.toLower() +
                              QLatin1Char(' ')))
            missing << table;
    if (!missing.isEmpty()) {
        *error = QStringLiteral("文件“%1”不是本程序共享数据库的完好备份（缺少表 %2）。")
                     .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral("、")));
        return false;
    }
    return true;
}

bool backup(const DatabaseChoice& server, const QString& target, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The temporary file lies in the target's folder, so the final rename stays on one file
    // system. A leftover from an interrupted run is removed first.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    // pg_dump reads everything in one snapshot: never a torn copy.
    if (!runTool(QStringLiteral("pg_dump"),
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                  QStringLiteral("--file=") + temp,
                  QStringLiteral("--dbname=") + connectionString(server)},
                 nullptr, error)) {
        QFile::remove(temp);
        return false;
    }
    // Made private before the rename, so the backup never appears under its final name with wider
    // permissions.
    Database::makePrivateFile(temp);
    QString reason;
    if (!isProgramArchive(temp, &reason)) {
        QFile::remove(temp);
        *error = QStringLiteral("备份文件检查没有通过，备份没有完成：%1").arg(reason);
        return false;
    }
    // A rename replaces an earlier backup of that name in one step; until then the earlier one is
    // untouched, whatever failed above.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) !=
        0) {
        QFile::remove(temp);
        *error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(target));
        return false;
    }
    return true;
}

// Goes from harmless checks to the replacement: the file, then the connected desks, then the lock,
// the safety copy and pg_restore. Up to the last of these the data in the database is unchanged.
RestoreResult restore(const DatabaseChoice& server, const QString& source,
                      const QString& safetyCopy)
{
    RestoreResult result;
    QString reason;
    if (!QFileInfo(source).isFile()) {
        result.error = QStringLiteral("文件未找到");
        return result;
    }
    // A desk's own database file (or its backup) holds the same rows but is
    // no server backup: its rows move over with the copy command, into an
    // empty database, checked by row counts.
    if (Database::isProgramDatabase(source, &reason)) {
        result.error =
            QStringLiteral("所选文件是单机数据库文件（或它的备份），不能恢复到共享数据库，"
                           "数据没有恢复，原有数据保持不变。\n要把其中的数据搬到共享数据库，"
                           "请数据库管理员新建一个空数据库并写入 settings.ini 的 [database]，"
                           "然后执行：\nenvelope-maintenance --copy-to-server \"%1\"")
                .arg(QDir::toNativeSeparators(source));
        return result;
    }
    if (!isProgramArchive(source, &reason)) {
        result.error =
            QStringLiteral("所选文件不是本程序完好的数据备份，数据没有恢复，原有数据保持不变。\n") +
            reason;
        return result;
    }
    // The list of desks is asked on the shared connection, so it is opened here if the program has
    // not done so yet.
    if (!Database::isOpen() && !Database::open(server, &reason)) {
        result.error = reason;
        return result;
    }
    QStringList desks;
    if (!otherConnections(&desks, &reason)) {
        result.error = reason;
        return result;
    }
    const auto refuse = [&](const QStringList& connected) {
        result.error = QStringLiteral("共享数据库正在被其他桌面使用，数据没有恢复：\n%1\n"
                                      "恢复会替换所有桌面的数据，请先让这些桌面退出信封打印程序，"
                                      "再恢复数据。")
                           .arg(connected.join(QLatin1Char('\n')));
        return result;
    };
    // This first look gives an early refusal with the desks named; a desk may still connect after
    // it, which the lock below settles.
    if (!desks.isEmpty())
        return refuse(desks);
    // The program's own session must be gone before the guard asks to hold the lock alone.
    Database::close();
    // From here to the end no desk can connect: this connection holds the
    // lock every desk takes (shared) when it connects.
    const QString guardName = QStringLiteral("restore-guard");
    // Declared before the guard so that it runs last: the connection is closed, then the handle
    // goes, and only then is the name removed, as Qt requires that no handle is in use by then.
    const auto dropGuard = qScopeGuard([&] { QSqlDatabase::removeDatabase(guardName); });
    QSqlDatabase guard = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), guardName);
    Database::addressServer(guard, server);
    if (!guard.open()) {
        result.error = QStringLiteral("无法连接共享数据库，数据没有恢复：") +
                       guard.lastError().text().trimmed();
        Database::open(server, &reason);
        return result;
    }
    const auto closeGuard = qScopeGuard([&] { guard.close(); });
    // The desks may connect again once the guard is gone.
    const auto reopen = [&] {
        // The guard has to let go first, because opening the shared connection needs the lock it
        // holds. Closing it again on leaving the function does no harm.
        guard.close();
        return Database::open(server, &reason);
    };
    if (!RestoreGuard::holdExclusively(guard, &reason)) {
        // A desk connected after the check above.
        otherConnections(guard, &desks, &reason);
        reopen();
        return refuse(desks);
    }
    // Taken under the lock, so no desk can change rows between the safety copy and the
    // replacement. The tools connect by themselves and not through Database::open.
    if (!backup(server, safetyCopy, &reason)) {
        result.error =
            QStringLiteral("无法保存当前数据的安全备份，数据没有恢复，原有数据保持不变。\n") +
            reason;
        reopen();
        return result;
    }
    // Set only once the copy exists, so the caller learns its name even if a later step fails.
    result.safetyCopy = safetyCopy;
    // One transaction: a failure leaves the database as it was.
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                  QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                  QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                  QStringLiteral("--dbname=") + connectionString(server), source},
                 nullptr, &reason)) {
        // Composed before reopen, which may write its own message into reason.
        result.error = QStringLiteral("数据没有恢复，原有数据保持不变：") + reason;
        reopen();
        return result;
    }
    // Success means that the restored database also opens; otherwise the message names the safety
    // copy to go back to.
    result.restored = reopen();
    if (!result.restored)
        result.error =
            QStringLiteral("恢复后的共享数据库无法打开，请用数据恢复选择安全备份“%1”。\n%2")
                .arg(QDir::toNativeSeparators(safetyCopy), reason);
    return result;
}

} // namespace ServerMaintenance
