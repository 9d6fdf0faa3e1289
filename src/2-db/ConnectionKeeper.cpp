/*
 * Decides when a statement may wait for a lost server, and reopens the shared connection in a loop
 * until that works or the patience runs out. ensureAlive() serves before a statement and
 * mayRunAgain() after a failed one; reconnect() does the work through Database::open. Both checks
 * step aside while a shared TransactionScope is alive or a reconnect is running, since opening the
 * database runs statements of its own.
 */
#include "2-db/ConnectionKeeper.h"

#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "2-db/LibPq.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

namespace ConnectionKeeper {

namespace {
struct KeeperState
{
    std::function<void(const QString&)> notice = [](const QString& text) {
        MessageBox::show(nullptr, text, QStringLiteral("提示"), MsgIcon::Warning);
    };
    int patience = 20000;
    int transactions = 0;
    bool reconnecting = false;
    bool told = false; // this outage was told already
};

KeeperState& keeperState()
{
    static KeeperState s;
    return s;
}

// The first line of libpq's reason, without its severity word.
QString shortReason(QString reason)
{
    reason = reason.trimmed();
    // The prefix is 8 characters long, hence mid(8). After the steps below, "FATAL:  x" followed
    // by more lines becomes "x".
    if (reason.startsWith(QStringLiteral("数据库操作失败。")))
        reason = reason.mid(8).trimmed();
    reason = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* prefix : {"FATAL:", "ERROR:"})
        if (reason.startsWith(QLatin1String(prefix)))
            reason = reason.mid(int(qstrlen(prefix))).trimmed();
    return reason;
}

// Takes the address libpq reports, else the configured host, else the service name, else 本机. A
// host db1 with port 5433 gives "db1:5433"; text that already holds a colon gets no port.
QString serverName()
{
    const DatabaseChoice& c = Database::current();
    QString where = LibPq::serverAddress(Database::SharedConnection());
    if (where.isEmpty())
        where = c.host.isEmpty() ? (c.service.isEmpty() ? QStringLiteral("本机")
                                                        : QStringLiteral("服务 ") + c.service)
                                 : c.host;
    if (c.port != 0 && !where.contains(QLatin1Char(':')))
        where += QLatin1Char(':') + QString::number(c.port);
    return where;
}
} // namespace

void setNotice(std::function<void(const QString&)> notice)
{
    keeperState().notice = std::move(notice);
}

void setPatience(int milliseconds)
{
    keeperState().patience = milliseconds;
}

QString unreachable(const QString& reason)
{
    return QStringLiteral("无法连接数据库服务器 %1：%2").arg(serverName(), shortReason(reason));
}

bool isShared(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") &&
           db.driver() == Database::SharedConnection().driver();
}

bool isShared(const QSqlQuery& query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL &&
           query.driver() == Database::SharedConnection().driver();
}

bool isLost()
{
    if (!Database::isShared() || !Database::meantToBeOpen())
        return false;
    // Qt's driver closes a connection it found broken in a statement.
    const QSqlDatabase db = Database::SharedConnection();
    return !db.isOpen() || LibPq::isBroken(db);
}

bool ensureAlive(QString* error)
{
    // Inside a transaction, true lets the statement go ahead and fail, so that the whole
    // transaction can be repeated rather than its tail run on a new connection.
    if (keeperState().transactions > 0 || keeperState().reconnecting || !isLost())
        return true;
    return reconnect(LibPq::errorMessage(Database::SharedConnection()), error);
}

bool mayRunAgain(const QSqlQuery& query)
{
    return keeperState().transactions == 0 && !keeperState().reconnecting && isShared(query) &&
           isLost();
}

bool reconnect(const QString& cause, QString* error)
{
    KeeperState& s = keeperState();
    if (s.reconnecting)
        return false;
    s.reconnecting = true;
    // Choice and reason are copied before the first try: open() closes the connection and
    // overwrites what current() refers to, and libpq's message would be gone with it.
    const DatabaseChoice choice = Database::current();
    QString reason = cause.isEmpty() ? LibPq::errorMessage(Database::SharedConnection()) : cause;
    const QDeadlineTimer deadline(s.patience);
    bool opened = false;
    // At least one try is made even with a patience of 0. The deadline is tested only after a
    // failed try, so a slow connect can overrun it, and time spent in the notice counts. The
    // notice gives the first cause, *error the latest failure.
    for (;;) {
        opened = Database::open(choice, nullptr);
        if (opened)
            break;
        if (!s.told) {
            s.told = true;
            s.notice(unreachable(reason) +
                     QStringLiteral("\n程序正在自动重新连接，服务器恢复后会继续刚才的操作。"));
        }
        reason = Database::lastConnectFailure();
        if (deadline.hasExpired())
            break;
        QThread::msleep(200);
    }
    s.reconnecting = false;
    if (opened) {
        s.told = false;
        return true;
    }
    if (error)
        *error = unreachable(reason) + QStringLiteral("\n刚才的操作没有完成，请稍后再试。");
    return false;
}

TransactionScope::TransactionScope(bool shared) : m_shared(shared)
{
    if (!m_shared)
        return;
    // Read before the increment: the first scope sees 0 and is outermost, one nested in it sees 1
    // and is not. A scope that is not shared is never counted and reports false.
    m_outermost = keeperState().transactions == 0;
    ++keeperState().transactions;
}

TransactionScope::~TransactionScope()
{
    if (m_shared)
        --keeperState().transactions;
}

} // namespace ConnectionKeeper
