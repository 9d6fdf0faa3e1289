/*
 * Readies a shared database in two independent steps. setUp counts the program's tables and
 * creates them when there are none; checkRights turns the rights a role lacks into one message.
 * Both return true without changing anything when the database is already in order.
 */
#include "2-db/ServerSetup.h"

#include "2-db/Database.h"
#include "2-db/DatabaseFile.h"
#include "2-db/Schema.h"
#include "2-db/ServerRights.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace ServerSetup {

// The lock keeps two desks that start at the same moment from both creating
// the tables. A role that may not create them (a desk's limited role) is told
// what the administrator has to do instead.
bool setUp(QSqlDatabase& db, const DatabaseChoice& choice, QString* error)
{
    return Transaction::run(
        db,
        [&](QString* failure) {
            QSqlQuery q(db);
            QString reason;
            // A negative count means that counting failed, so it is dealt with before any
            // comparison with the number of tables.
            const int found = DatabaseFile::countProgramTables(db, &reason);
            if (found < 0) {
                *failure = reason;
                return false;
            }
            // A complete database is accepted before the right to create tables is looked at;
            // otherwise a desk's limited role would be refused on a database that is ready.
            if (found == Schema::tableNames().size())
                return true;
            if (found > 0) {
                *failure = QStringLiteral("共享数据库“%1”中只有本程序的一部分表，"
                                          "程序不能使用它。请检查设置文件中的数据库名称。")
                               .arg(choice.name);
                return false;
            }
            if (!ServerRights::mayCreateTables(db)) {
                *failure = QStringLiteral("共享数据库“%1”中还没有本程序的表，数据库用户“%2”"
                                          "也没有建表的权限。")
                               .arg(choice.name, ServerRights::roleName(db)) +
                           ServerRights::setUpHint();
                return false;
            }
            // The key is arbitrary but must be the same for each desk. The lock belongs to the
            // transaction and is released at its end, so a waiting desk goes on after the creating
            // one has committed or rolled back.
            if (!Sql::exec(q, "SELECT pg_advisory_xact_lock(20771)", {}, failure))
                return false;
            q.finish();
            // The first count was taken before the wait and may be stale. If two desks both count
            // 0, the first creates the tables and commits; the second then gets the lock, counts
            // them all here and leaves them alone.
            if (DatabaseFile::countProgramTables(db, &reason) == Schema::tableNames().size())
                return true; // another desk set it up meanwhile
            // Looked up first because creating an extension that exists is an error, and an error
            // in PostgreSQL spoils the rest of the transaction.
            if (!Sql::exec(q, "SELECT 1 FROM pg_extension WHERE extname = 'citext'", {}, failure))
                return false;
            const bool hasCitext = q.next();
            q.finish();
            if (!hasCitext && !Sql::exec(q, "CREATE EXTENSION citext", {}, &reason)) {
                *failure = QStringLiteral("共享数据库“%1”不能建立 citext 扩展，请数据库管理员"
                                          "在该数据库中执行 CREATE EXTENSION citext;\n%2")
                               .arg(choice.name, reason);
                return false;
            }
            // Comes after citext, since the text columns are declared with that type.
            return Database::createTables(db, failure);
        },
        error);
}

bool checkRights(QSqlDatabase& db, const DatabaseChoice& choice, QString* error)
{
    QStringList missing;
    // False here means that the server could not be asked, and error already says why; missing
    // rights are reported further down.
    if (!ServerRights::missingRights(db, &missing, error))
        return false;
    if (missing.isEmpty())
        return true;
    *error = QStringLiteral("数据库用户“%1”在共享数据库“%2”上缺少本程序需要的权限：%3。")
                 .arg(ServerRights::roleName(db), choice.name, missing.join(QStringLiteral("、"))) +
             ServerRights::setUpHint();
    return false;
}

} // namespace ServerSetup
