/*
 * Puts questions to libpq about a Qt connection that Qt's own interface does not answer. Each
 * public function gets the raw PGconn from nativeHandle() and calls libpq through pointers
 * resolved at run time in calls(). Without a usable handle or the full set of pointers, they
 * answer false or an empty string.
 */
#include "2-db/LibPq.h"

#include "1-platform/OnDemandLibrary.h"

#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>

namespace LibPq {

namespace {
struct Calls
{
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQsslInUse) sslInUse = nullptr;
    decltype(&::PQhost) host = nullptr;
    decltype(&::PQport) port = nullptr;
    decltype(&::PQtransactionStatus) transactionStatus = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    bool complete = false;
};

const Calls& calls()
{
    // Both statics are set up at the first call and kept for the whole run, so a failed load is
    // not tried again. One unresolved name leaves complete false, and then none of the pointers is
    // used.
    static OnDemandLibrary library(QStringLiteral("pq"), 5);
    static const Calls c = [] {
        Calls found;
        found.complete = library.load() && library.resolve("PQstatus", found.status) &&
                         library.resolve("PQconsumeInput", found.consumeInput) &&
                         library.resolve("PQsslInUse", found.sslInUse) &&
                         library.resolve("PQhost", found.host) &&
                         library.resolve("PQport", found.port) &&
                         library.resolve("PQtransactionStatus", found.transactionStatus) &&
                         library.resolve("PQerrorMessage", found.errorMessage);
        return found;
    }();
    return c;
}

PGconn* nativeHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QPSQL"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by its struct: "pg_conn*".
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so constData() is the address of a PGconn*; the type
    // name checked above is what makes this cast valid. The connection still belongs to Qt's
    // driver and must not be finished here.
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    return calls().complete ? conn : nullptr;
}
} // namespace

bool isBroken(const QSqlDatabase& db)
{
    PGconn* conn = nativeHandle(db);
    // False therefore also means "cannot tell": a closed or SQLite connection is not reported as
    // broken.
    if (!conn)
        return false;
    // Only between statements: input read now would belong to a running one.
    if (calls().transactionStatus(conn) != PQTRANS_ACTIVE)
        calls().consumeInput(conn);
    // Asked after the read, because libpq marks the connection bad when that read meets the closed
    // socket.
    return calls().status(conn) == CONNECTION_BAD;
}

QString errorMessage(const QSqlDatabase& db)
{
    PGconn* conn = nativeHandle(db);
    return conn ? QString::fromUtf8(calls().errorMessage(conn)).trimmed() : QString();
}

bool usesTls(const QSqlDatabase& db)
{
    PGconn* conn = nativeHandle(db);
    return conn && calls().sslInUse(conn) == 1;
}

QString serverAddress(const QSqlDatabase& db)
{
    PGconn* conn = nativeHandle(db);
    if (!conn)
        return QString();
    const QString host = QString::fromUtf8(calls().host(conn));
    const QString port = QString::fromUtf8(calls().port(conn));
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

} // namespace LibPq
