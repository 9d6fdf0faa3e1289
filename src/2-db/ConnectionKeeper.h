#pragma once

#include <QString>
#include <functional>

class QSqlDatabase;
class QSqlQuery;

// Keeps the shared connection to a PostgreSQL server working across a server
// restart or a network drop. A statement that meets a broken connection (or
// that the keepalives found dead meanwhile) reopens it and runs again; a
// transaction cut by the loss is run again whole (Transaction::run), never
// in part. While the server does not answer, the action waits for it up to
// the patience; the operator is told once per outage, in Chinese, which
// server cannot be reached and why. On a desk's own file nothing changes.
namespace ConnectionKeeper {

// What the operator is told once when the server cannot be reached. The
// default shows a message box (caption "提示", warning icon).
void setNotice(std::function<void(const QString& text)> notice);
// How long one action waits for the server to answer again; 20 s by default.
void setPatience(int milliseconds);

// Whether the query runs on the shared connection to a server.
bool isShared(const QSqlQuery& query);
bool isShared(const QSqlDatabase& db);
// Whether the shared connection is broken (checked without a round trip).
bool isLost();

// Before a statement outside a transaction: a connection found broken is
// reopened first. False with *error when the server does not answer in time.
bool ensureAlive(QString* error);
// After a failed statement: whether it failed because the connection was
// lost outside a transaction, so that it may run again once reconnected.
bool mayRunAgain(const QSqlQuery& query);
// Reopens the shared connection on the same database, waiting for the
// server up to the patience; `cause` is the failure that showed the loss
// (the server's own words). *error says which server cannot be reached.
bool reconnect(const QString& cause, QString* error);

// Transaction::run marks the shared connection's transactions: inside one a
// lost statement is not run again on its own.
class TransactionScope
{
public:
    explicit TransactionScope(bool shared);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    bool outermost() const { return m_outermost; }

private:
    bool m_shared;
    bool m_outermost = false;
};

// "无法连接数据库服务器 host：reason" for the error texts of 2-db.
QString unreachable(const QString& reason);

} // namespace ConnectionKeeper
