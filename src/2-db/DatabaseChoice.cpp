/*
 * Turns the database section of the settings into a DatabaseChoice, and a choice into a text for
 * the operator and an option string for libpq. Reading the settings always yields a choice: one
 * that cannot be used carries its reason in problem, so a caller looks there before it connects.
 * Nothing here opens a connection.
 */
#include "2-db/DatabaseChoice.h"

#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"

#include <QDir>
#include <QSysInfo>

namespace {
// Trimmed, so a value of blanks counts as not set.
QString setting(const char* key)
{
    return AppSettings::value(QStringLiteral("database/") + QLatin1String(key), QString())
        .trimmed();
}
} // namespace

DatabaseChoice DatabaseChoice::sqliteFile(const QString& file)
{
    DatabaseChoice c;
    c.file = file;
    return c;
}

DatabaseChoice DatabaseChoice::postgres(const QString& host, int port, const QString& name,
                                        const QString& user)
{
    DatabaseChoice c;
    c.engine = Engine::Postgres;
    c.host = host;
    c.port = port;
    c.name = name;
    c.user = user;
    return c;
}

DatabaseChoice DatabaseChoice::fromSettings()
{
    const QString driver = setting("driver").toLower();
    // Without a driver the other keys are not looked at, so a leftover host or a bad port does no
    // harm here.
    if (driver.isEmpty() || driver == QLatin1String("sqlite"))
        return sqliteFile(AppPaths::databaseFile());

    DatabaseChoice c;
    c.engine = Engine::Postgres;
    c.host = setting("host");
    c.name = setting("name");
    c.user = setting("user");
    c.service = setting("service");
    const QString port = setting("port");
    // Messages name the file the section was read from: the user's own or
    // the one every user shares.
    const QString file =
        QDir::toNativeSeparators(AppSettings::fileOf(QStringLiteral("database/driver")));
    // Starts true so that a missing port passes and c.port stays 0; port=abc turns it false.
    bool ok = true;
    if (!port.isEmpty())
        c.port = port.toInt(&ok);
    // The first match wins, so one problem is reported at a time. The engine is already Postgres
    // here, so even an unknown driver never leads to the local file. port=70000 parses but fails
    // the range test.
    if (driver != QLatin1String("postgresql") && driver != QLatin1String("postgres"))
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中 driver=%2 不是可用的数据库"
                                   "（可用：postgresql，或者不写表示本机数据库）。")
                        .arg(file, driver);
    else if (!ok || c.port < 0 || c.port > 65535)
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中 port=%2 不是有效的端口号。")
                        .arg(file, port);
    else if (c.name.isEmpty() && c.service.isEmpty())
        c.problem =
            QStringLiteral("设置文件“%1”的 [database] 没有写共享数据库的名称（name=）。").arg(file);
    else if (!AppSettings::value(QStringLiteral("database/password"), QString()).isEmpty())
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中写有密码。程序不使用明文保存的"
                                   "密码，请删除 password= 一行，把密码写入 PostgreSQL 的 "
                                   "~/.pgpass 文件或服务文件。")
                        .arg(QDir::toNativeSeparators(
                            AppSettings::fileOf(QStringLiteral("database/password"))));
    return c;
}

QString DatabaseChoice::description() const
{
    if (!isShared())
        return QStringLiteral("本机数据库 ") + QDir::toNativeSeparators(file);
    QString where = host.isEmpty() ? QStringLiteral("本机") : host;
    if (port != 0)
        where += QLatin1Char(':') + QString::number(port);
    // The name wins over the service when both are set.
    const QString what = name.isEmpty() ? QStringLiteral("服务 ") + service : name;
    return QStringLiteral("共享数据库 %1（PostgreSQL，%2）").arg(what, where);
}

QString DatabaseChoice::connectOptions() const
{
    // The desk's name shows in pg_stat_activity, so that maintenance can
    // say which desks are still connected.
    QString desk = QSysInfo::machineHostName();
    // The name stands between single quotes in the option string, where a quote would end the
    // value and a backslash would escape the next character: pc'1 becomes pc1.
    desk.remove(QLatin1Char('\''));
    desk.remove(QLatin1Char('\\'));
    QStringList options{QStringLiteral("application_name='envelope-printer %1'").arg(desk)};
    if (!service.isEmpty())
        options << QStringLiteral("service='%1'").arg(service);
    // Qt's PostgreSQL driver takes its options separated by semicolons.
    return options.join(QLatin1Char(';'));
}
