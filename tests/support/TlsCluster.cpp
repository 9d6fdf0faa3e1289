/*
 * Runs a private PostgreSQL server from a temporary folder by calling its command-line programs.
 * start() finds the programs, creates the data folder, adds a certificate, writes the
 * configuration and then starts the server through startAgain(). Server-side programs go through
 * asOwner(), which changes account when the test runs as root, while psql runs directly and logs
 * in over the Unix socket. addLoginRole() puts generated passwords into a file that PGPASSFILE
 * names, which start() must have set first.
 */
#include "support/TlsCluster.h"

#include "1-platform/AppPaths.h"
#include "1-platform/IniFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Binds to port 0 so that the kernel picks a loopback port, reads the number back with getsockname
// and closes the socket so that the server can bind it. Returns 0 when either call fails.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// QEL_PG_BIN wins and is taken unchecked. Otherwise the version folders are tried from the last in
// name order, so 16 before 15, and the first with an executable initdb is used. Empty when there
// is none.
QString serverBin()
{
    const QString given = qEnvironmentVariable("QEL_PG_BIN");
    if (!given.isEmpty())
        return given;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    const QStringList entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (QFileInfo(versions.filePath(*it + QStringLiteral("/bin/initdb"))).isExecutable())
            return versions.filePath(*it + QStringLiteral("/bin"));
    return QString();
}

// The static keeps one name for the whole process, since start() and addLoginRole() must mean the
// same file; the random part keeps test programs running side by side apart.
QString pgpassFile()
{
    static const QString file = QDir::temp().filePath(
        QStringLiteral("qel-pgpass-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
    return file;
}
} // namespace

TlsCluster::TlsCluster() = default;

TlsCluster::~TlsCluster()
{
    // The server must be down before m_dir is destroyed, as its data, log and socket are in that
    // folder.
    if (m_running)
        stop();
}

// Runs the program through runuser when m_owner is set, otherwise directly. Success needs an end
// within 120 seconds, a normal exit and code 0; on failure the merged output is also logged.
bool TlsCluster::asOwner(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_owner.isEmpty())
        p.start(program, arguments);
    else
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), m_owner, QStringLiteral("--"), program} +
                    arguments);
    const bool done = p.waitForFinished(120000);
    const QString text = QString::fromUtf8(p.readAll());
    if (output)
        *output = text;
    const bool ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << text;
    return ok;
}

bool TlsCluster::start(QString* why)
{
    m_bin = serverBin();
    if (m_bin.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        *why = QStringLiteral("PostgreSQL server programs or openssl not installed");
        return false;
    }
    if (::geteuid() == 0) {
        m_owner = QStringLiteral("postgres"); // the server refuses to run as root
        // The folder was created by root, and initdb, running as m_owner, has to create the data
        // folder inside it.
        QProcess::execute(QStringLiteral("chown"), {m_owner, m_dir.path()});
    }
    // QTemporaryDir makes its folder for the owner alone; this lets other accounts read and enter
    // it, while writing stays with the owner.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // Comes before the certificate, because initdb refuses a data folder that already holds files,
    // and the key and certificate go into that folder.
    if (!asOwner(m_bin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C.UTF-8")})) {
        *why = QStringLiteral("initdb failed");
        return false;
    }
    // The certificate: its own CA, for the name "localhost" only.
    if (!asOwner(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-x509"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-nodes"),
                  QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=DNS:localhost"), QStringLiteral("-keyout"),
                  data + QStringLiteral("/server.key"), QStringLiteral("-out"),
                  data + QStringLiteral("/server.crt")})) {
        *why = QStringLiteral("openssl could not make a certificate");
        return false;
    }
    // The server refuses to start with a private key that other accounts can read.
    QFile::setPermissions(data + QStringLiteral("/server.key"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_port = freePort();
    // Appended to the file initdb wrote, where the last value of a setting counts. No certificate
    // file is named because server.crt and server.key in the data folder are the defaults. Without
    // fsync the server is faster but its data may not survive a system crash, which is acceptable
    // for a throwaway cluster.
    const QString settings = QStringLiteral("\nlisten_addresses = '127.0.0.1'\nport = %1\n"
                                            "unix_socket_directories = '%2'\nssl = on\n"
                                            "password_encryption = 'scram-sha-256'\n"
                                            "fsync = off\nmax_connections = 60\n")
                                 .arg(m_port)
                                 .arg(m_dir.path());
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    QFile hba(data + QStringLiteral("/pg_hba.conf"));
    if (!conf.open(QIODevice::Append) || !hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("cannot write the cluster's configuration");
        return false;
    }
    conf.write(settings.toUtf8());
    // Replaces initdb's rules. Socket logins need no password, which superuser() and runScript()
    // rely on; TCP logins need one, with or without TLS.
    hba.write("local all all trust\n"
              "hostssl all all 127.0.0.1/32 scram-sha-256\n"
              "hostnossl all all 127.0.0.1/32 scram-sha-256\n");
    // Both files are closed before the start so that no buffered text is missing when the server
    // reads them.
    conf.close();
    hba.close();
    // The server reads its certificate and key as its own account.
    QFile cert(certificate());
    cert.setPermissions(cert.permissions() | QFileDevice::ReadOther);
    // libpq looks this variable up in the process environment, so it must be set before a role
    // connects. Removing the file drops passwords left by an earlier cluster of the same process.
    qputenv("PGPASSFILE", pgpassFile().toLocal8Bit());
    QFile::remove(pgpassFile());
    if (!startAgain()) {
        *why = QStringLiteral("the server did not start: ") + log();
        return false;
    }
    return true;
}

// Fast mode disconnects clients and rolls back their transactions instead of waiting for them.
// When pg_ctl fails, m_running stays true and the destructor tries again.
bool TlsCluster::stop()
{
    m_running = !asOwner(m_bin + QStringLiteral("/pg_ctl"),
                         {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                          QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                          QStringLiteral("stop")});
    return !m_running;
}

// Also does the first start. Data folder and port stay the same, so an address() handed out before
// a stop is still right afterwards. pg_ctl waits up to 60 seconds, well within the limit of
// asOwner().
bool TlsCluster::startAgain()
{
    m_running =
        asOwner(m_bin + QStringLiteral("/pg_ctl"),
                {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                 m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                 QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
    return m_running;
}

QString TlsCluster::certificate() const
{
    return m_dir.filePath(QStringLiteral("data/server.crt"));
}

// Empty when the file cannot be opened, as before the first start.
QString TlsCluster::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A folder given as -h makes psql use the Unix socket in it. -Atq leaves bare values, so "SELECT
// 1" gives "1"; on failure the output holds the error text.
bool TlsCluster::superuser(const QString& sql, const QString& database, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_bin + QStringLiteral("/psql"),
            {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(m_port),
             QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), database,
             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-Atq"),
             QStringLiteral("-c"), sql});
    const bool ok = p.waitForFinished(60000) && p.exitCode() == 0;
    const QString text = QString::fromUtf8(p.readAll()).trimmed();
    if (output)
        *output = text;
    if (!ok)
        qWarning().noquote() << sql << text;
    return ok;
}

// Each variable is a "name=value" text. ON_ERROR_STOP is not set here, so unless the script or a
// variable sets it, psql returns 0 even after a failed statement. output must not be null.
bool TlsCluster::runScript(const QString& file, const QStringList& variables, QString* output)
{
    QStringList arguments{QStringLiteral("-h"), m_dir.path(),
                          QStringLiteral("-p"), QString::number(m_port),
                          QStringLiteral("-U"), QStringLiteral("postgres"),
                          QStringLiteral("-d"), QStringLiteral("postgres"),
                          QStringLiteral("-f"), file};
    for (const QString& v : variables)
        arguments << QStringLiteral("-v") << v;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_bin + QStringLiteral("/psql"), arguments);
    const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
    *output = QString::fromUtf8(p.readAll());
    return ok;
}

// The role goes into the SQL unquoted, where PostgreSQL folds it to lower case, but into the
// password file as given, so use plain lower-case names. The password is 20 hexadecimal digits and
// needs no escaping.
bool TlsCluster::addLoginRole(const QString& role, const QString& options)
{
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(20);
    if (!superuser(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' %3").arg(role, password, options)))
        return false;
    QFile pass(pgpassFile());
    if (!pass.open(QIODevice::Append))
        return false;
    // The fields are host, port, database, user and password: role "desk" on port 5433 matches on
    // any host and for any database.
    pass.write(QStringLiteral("*:%1:*:%2:%3\n").arg(m_port).arg(role, password).toUtf8());
    pass.close();
    // libpq ignores a password file that group or others can read.
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Gives the number, whereas the certificate names "localhost", so a host name check against this
// address does not match.
DatabaseChoice TlsCluster::address(const QString& database, const QString& user) const
{
    return DatabaseChoice::postgres(QStringLiteral("127.0.0.1"), m_port, database, user);
}

// Needs the app folder set beforehand, as TestAppFolder does, because AppPaths decides which file
// is written. No password is stored; it comes from the file PGPASSFILE names.
void writeDatabaseSettings(const DatabaseChoice& c)
{
    IniFile ini(AppPaths::settingsFile());
    ini.setValue(QStringLiteral("database/driver"), QStringLiteral("postgresql"));
    ini.setValue(QStringLiteral("database/host"), c.host);
    ini.setValue(QStringLiteral("database/port"), QString::number(c.port));
    ini.setValue(QStringLiteral("database/name"), c.name);
    ini.setValue(QStringLiteral("database/user"), c.user);
    ini.setValue(QStringLiteral("database/sslmode"), c.sslmode);
    ini.setValue(QStringLiteral("database/sslrootcert"), c.sslrootcert);
    ini.save();
}
