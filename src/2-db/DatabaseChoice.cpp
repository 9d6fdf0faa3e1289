#include "2-db/DatabaseChoice.h"

#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"

#include <QDir>
#include <QSysInfo>

namespace {
// The file [database] is read from: the user's own, or the desk's
// system-wide one.
QString where()
{
    return QDir::toNativeSeparators(AppSettings::fileHolding(QStringLiteral("database/driver")));
}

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
    if (driver.isEmpty() || driver == QLatin1String("sqlite"))
        return sqliteFile(AppPaths::databaseFile());

    DatabaseChoice c;
    c.engine = Engine::Postgres;
    c.host = setting("host");
    c.name = setting("name");
    c.user = setting("user");
    c.service = setting("service");
    c.sslmode = setting("sslmode").toLower();
    c.sslrootcert = setting("sslrootcert");
    c.sslcert = setting("sslcert");
    c.sslkey = setting("sslkey");
    const QString port = setting("port");
    bool ok = true;
    if (!port.isEmpty())
        c.port = port.toInt(&ok);
    if (driver != QLatin1String("postgresql") && driver != QLatin1String("postgres"))
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中 driver=%2 不是可用的数据库"
                                   "（可用：postgresql，或者不写表示本机数据库）。")
                        .arg(where(), driver);
    else if (!ok || c.port < 0 || c.port > 65535)
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中 port=%2 不是有效的端口号。")
                        .arg(where(), port);
    else if (!c.sslmode.isEmpty() && !sslModes().contains(c.sslmode))
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中 sslmode=%2 不是可用的值"
                                   "（可用：%3）。")
                        .arg(where(), c.sslmode, sslModes().join(QStringLiteral("、")));
    else if (c.name.isEmpty() && c.service.isEmpty())
        c.problem = QStringLiteral("设置文件“%1”的 [database] 没有写共享数据库的名称（name=）。")
                        .arg(where());
    else if (!AppSettings::value(QStringLiteral("database/password"), QString()).isEmpty())
        c.problem = QStringLiteral("设置文件“%1”的 [database] 中写有密码。程序不使用明文保存的"
                                   "密码，请删除 password= 一行，把密码写入 PostgreSQL 的 "
                                   "~/.pgpass 文件或服务文件。")
                        .arg(where());
    return c;
}

QString DatabaseChoice::description() const
{
    if (!isShared())
        return QStringLiteral("本机数据库 ") + QDir::toNativeSeparators(file);
    QString where = host.isEmpty() ? QStringLiteral("本机") : host;
    if (port != 0)
        where += QLatin1Char(':') + QString::number(port);
    const QString what = name.isEmpty() ? QStringLiteral("服务 ") + service : name;
    return QStringLiteral("共享数据库 %1（PostgreSQL，%2）").arg(what, where);
}

QString DatabaseChoice::connectOptions() const
{
    // The desk's name shows in pg_stat_activity, so that maintenance can
    // say which desks are still connected.
    QString desk = QSysInfo::machineHostName();
    desk.remove(QLatin1Char('\''));
    desk.remove(QLatin1Char('\\'));
    QStringList options{QStringLiteral("application_name='envelope-printer %1'").arg(desk)};
    if (!service.isEmpty())
        options << QStringLiteral("service='%1'").arg(service);
    options << tlsOptions();
    // A server that cannot be reached answers within seconds, and a
    // connection whose far end is gone is found out by the keepalives.
    options << QStringLiteral("connect_timeout=5") << QStringLiteral("keepalives=1")
            << QStringLiteral("keepalives_idle=30") << QStringLiteral("keepalives_interval=10")
            << QStringLiteral("keepalives_count=3")
            // The server's side of the same: a desk gone from the network
            // loses its connection, and with it the print lock, in a minute.
            << QStringLiteral("options='-c tcp_keepalives_idle=30 -c tcp_keepalives_interval=10 "
                              "-c tcp_keepalives_count=3'");
    return options.join(QLatin1Char(';'));
}

QStringList DatabaseChoice::sslModes()
{
    return {QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
}

QStringList DatabaseChoice::tlsOptions() const
{
    const auto quoted = [](QString value) -> QString {
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    QStringList options;
    if (!sslmode.isEmpty())
        options << QStringLiteral("sslmode=") + sslmode;
    if (!sslrootcert.isEmpty())
        options << QStringLiteral("sslrootcert=") + quoted(sslrootcert);
    if (!sslcert.isEmpty())
        options << QStringLiteral("sslcert=") + quoted(sslcert);
    if (!sslkey.isEmpty())
        options << QStringLiteral("sslkey=") + quoted(sslkey);
    return options;
}
