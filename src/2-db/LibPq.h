#pragma once

#include <QSqlDatabase>
#include <QString>

// What the shared connection's own libpq knows and Qt's driver does not
// say: whether the connection is still alive, whether it is encrypted, and
// which server it reached (a service= entry names no host of its own). The
// library is the one Qt's PostgreSQL driver has loaded; the program does
// not link it.
namespace LibPq {

// True when libpq has found the connection broken (the server closed it,
// or the keepalives found its far end gone). Reads what has arrived without
// waiting, so a server restart is noticed before the next statement is sent.
bool isBroken(const QSqlDatabase& db);
// libpq's own words about the connection's last failure.
QString errorMessage(const QSqlDatabase& db);
// Whether the open connection is encrypted with TLS.
bool usesTls(const QSqlDatabase& db);
// "host:port" of the server the open connection reached; empty when unknown.
QString serverAddress(const QSqlDatabase& db);

} // namespace LibPq
