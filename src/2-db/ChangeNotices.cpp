/*
 * Turns writes on the shared PostgreSQL database into lists of changed FIDs, told by statement
 * triggers and collected from the desk's own connection. listen() checks or adds the triggers and
 * sends LISTEN; take() then makes one round trip, reads the notices libpq has queued, sorts them
 * by table and hands over those of the table asked for. One static state holds the waiting rows
 * and the opening count they belong to, so listen() must run again after a reopening before take()
 * can succeed.
 */
#include "2-db/ChangeNotices.h"

#include "1-platform/OnDemandLibrary.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <libpq-fe.h>

namespace ChangeNotices {

namespace {
const QString kChannel = QStringLiteral("qel_changes");
// More waiting rows than this are read afresh as a whole.
constexpr int kWaitingRows = 20000;

// One function for every told table: the FIDs a statement wrote, from its
// transition table, as "<table> 1,2,3", or "<table> *" for more than 400 (a
// notice holds 8,000 bytes) and for TRUNCATE.
const char* const kFunction =
    "CREATE OR REPLACE FUNCTION qel_tell_changes() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
    "DECLARE\n"
    "  counted bigint;\n"
    "  told text;\n"
    "BEGIN\n"
    "  IF TG_OP = 'TRUNCATE' THEN\n"
    "    PERFORM pg_notify('qel_changes', TG_TABLE_NAME || ' *');\n"
    "    RETURN NULL;\n"
    "  END IF;\n"
    "  SELECT count(*), string_agg(CAST(FID AS text), ',') INTO counted, told\n"
    "    FROM (SELECT FID FROM qel_changed_rows LIMIT 401) named;\n"
    "  IF counted > 400 THEN\n"
    "    PERFORM pg_notify('qel_changes', TG_TABLE_NAME || ' *');\n"
    "  ELSIF counted > 0 THEN\n"
    "    PERFORM pg_notify('qel_changes', TG_TABLE_NAME || ' ' || told);\n"
    "  END IF;\n"
    "  RETURN NULL;\n"
    "END\n"
    "$body$";

struct Trigger
{
    const char* name;
    const char* event; // with its transition table
};
// PostgreSQL allows a transition table only on a trigger with a single event, hence one trigger
// for each kind of write. TRUNCATE has no transition table, so the function tells "*" for it.
constexpr Trigger kTriggers[] = {
    {"qel_tell_inserts", "AFTER INSERT ON %1 REFERENCING NEW TABLE AS qel_changed_rows"},
    {"qel_tell_updates", "AFTER UPDATE ON %1 REFERENCING NEW TABLE AS qel_changed_rows"},
    {"qel_tell_deletes", "AFTER DELETE ON %1 REFERENCING OLD TABLE AS qel_changed_rows"},
    {"qel_tell_truncates", "AFTER TRUNCATE ON %1"},
};

struct NoticeState
{
    // -1 equals no opening count, as those start at 0, so no table counts as listened to before
    // the first listen().
    int opening = -1;
    QSet<QString> listening; // lower case, as the server names tables
    QHash<QString, Changes> waiting;
};

NoticeState& noticeState()
{
    static NoticeState s;
    return s;
}

// libpq's calls for reading notices. Qt's PostgreSQL driver has loaded the
// library by the time a shared database is open; the program does not link
// it, so a single desk never loads it at all.
struct NoticeCalls
{
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQnotifies) notifies = nullptr;
    decltype(&::PQfreemem) freemem = nullptr;
    bool complete = false;
};

// Resolved once per run, and a failure is kept too: if one call is missing, complete stays false
// and take() fails.
const NoticeCalls& noticeCalls()
{
    static OnDemandLibrary library(QStringLiteral("pq"), 5);
    static const NoticeCalls calls = [] {
        NoticeCalls c;
        c.complete = library.load() && library.resolve("PQconsumeInput", c.consumeInput) &&
                     library.resolve("PQerrorMessage", c.errorMessage) &&
                     library.resolve("PQnotifies", c.notifies) &&
                     library.resolve("PQfreemem", c.freemem);
        return c;
    }();
    return calls;
}

PGconn* noticeConnection(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by its struct: "pg_conn*".
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so its data is the address of a PGconn*, read through
    // once to get the connection. Qt's driver still owns it.
    return *static_cast<PGconn* const*>(handle.constData());
}

// A missing table is no error here: to_regclass gives null, the count is 0 and *found is false.
// The return value tells only whether the query worked.
bool hasTriggers(QSqlDatabase& db, const QString& table, bool* found, QString* error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q,
                   "SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass(?) AND tgname IN "
                   "('qel_tell_inserts', 'qel_tell_updates', 'qel_tell_deletes', "
                   "'qel_tell_truncates')",
                   {table.toLower()}, error) ||
        !q.next())
        return false;
    *found = q.value(0).toInt() == int(std::size(kTriggers));
    return true;
}

bool addTriggers(QSqlDatabase& db, QString* error)
{
    // SET LOCAL and the advisory lock both end with the transaction, so a failure at any statement
    // leaves no lock, setting or half-made set of triggers.
    return Transaction::run(
        db,
        [&db](QString* failure) {
            QSqlQuery q(db);
            // Two desks starting together add them once.
            // DROP … IF EXISTS would tell of each trigger it does not find.
            if (!Sql::exec(q, "SET LOCAL client_min_messages = warning", {}, failure) ||
                !Sql::exec(q, "SELECT pg_advisory_xact_lock(20773)", {}, failure))
                return false;
            for (const QString& statement : setUpStatements())
                if (!Sql::exec(q, statement, {}, failure))
                    return false;
            return true;
        },
        error);
}

// Example: "qel_zuzizozoclientlist 4,9" appends 4 and 9 to that table's list; with "*" in place of
// the numbers the list is emptied and many is set. After that, further notices for the table are
// dropped until take() removes the entry.
void keep(NoticeState& s, const QString& payload)
{
    const QString table = payload.section(QLatin1Char(' '), 0, 0);
    const QString rows = payload.section(QLatin1Char(' '), 1);
    Changes& c = s.waiting[table];
    if (c.many)
        return;
    // The size is tested before appending, so a list of 20,000 still takes up to 400 more from a
    // trigger's notice; the next one finds 20,400 and switches to many.
    if (rows == QLatin1String("*") || c.fids.size() > kWaitingRows) {
        c = Changes{{}, true};
        return;
    }
    for (QStringView fid : QStringView(rows).split(QLatin1Char(','), Qt::SkipEmptyParts))
        c.fids.append(fid.toInt());
}
} // namespace

QStringList toldTables()
{
    return {QStringLiteral("Qel_ZuziZozoClientList")};
}

// The function comes first because the triggers name it, and each DROP precedes its CREATE so that
// the statements can be run again. One told table gives 1 + 4 × 2 = 9 statements.
QStringList setUpStatements()
{
    QStringList statements{QString::fromUtf8(kFunction)};
    for (const QString& table : toldTables())
        for (const Trigger& t : kTriggers)
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                              .arg(QString::fromLatin1(t.name), table)
                       << QStringLiteral("CREATE TRIGGER %1 ").arg(QString::fromLatin1(t.name)) +
                              QString::fromLatin1(t.event).arg(table) +
                              QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION "
                                             "qel_tell_changes()");
    return statements;
}

bool listen(QSqlDatabase& db, bool mayAddTriggers, QString* error)
{
    NoticeState& s = noticeState();
    // Rows waiting from an earlier connection are dropped, and the listening set stays empty until
    // LISTEN has succeeded, so a failed return below leaves isListening() false.
    s = NoticeState();
    s.opening = Database::openingCount();
    bool complete = true;
    for (const QString& table : toldTables()) {
        bool found = false;
        if (!hasTriggers(db, table, &found, error))
            return false;
        complete = complete && found;
    }
    if (!complete && !mayAddTriggers) {
        if (error)
            *error = QStringLiteral("共享数据库缺少修改通知的触发器。");
        return false;
    }
    if (!complete && !addTriggers(db, error))
        return false;
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("LISTEN ") + kChannel, {}, error))
        return false;
    for (const QString& table : toldTables())
        s.listening.insert(table.toLower());
    return true;
}

bool isListening(const QString& table)
{
    const NoticeState& s = noticeState();
    // The count moves on when the database is reopened, so a state left from an earlier
    // connection, which the server no longer notifies, does not pass.
    return s.opening == Database::openingCount() && Database::isShared() &&
           s.listening.contains(table.toLower());
}

bool take(const QString& table, Changes* changes, QString* error)
{
    *changes = Changes();
    if (!isListening(table)) {
        if (error)
            *error = QStringLiteral("本机没有收到共享数据库的修改通知。");
        return false;
    }
    // The server sends the notices of every commit it has seen before it
    // answers a statement, so after this one they are all here.
    const QSqlDatabase db = Database::SharedConnection();
    QSqlQuery q(db);
    if (!Sql::exec(q, "SELECT 1", {}, error))
        return false;
    q.finish();
    const NoticeCalls& pq = noticeCalls();
    PGconn* native = pq.complete ? noticeConnection(db) : nullptr;
    if (!native || !pq.consumeInput(native)) {
        if (error)
            *error = native ? QString::fromUtf8(pq.errorMessage(native))
                            : QStringLiteral("本机没有收到共享数据库的修改通知。");
        return false;
    }
    NoticeState& s = noticeState();
    // The queue is drained for all tables at once, so rows of a table not asked for stay in
    // waiting until its own take(). The asked table's entry is removed as it is handed over: a
    // second caller would not see those rows again. libpq allocates each notice, hence PQfreemem.
    while (PGnotify* notice = pq.notifies(native)) {
        if (kChannel == QLatin1String(notice->relname))
            keep(s, QString::fromUtf8(notice->extra));
        pq.freemem(notice);
    }
    *changes = s.waiting.take(table.toLower());
    return true;
}

} // namespace ChangeNotices
