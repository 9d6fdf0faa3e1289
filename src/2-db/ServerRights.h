#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// What the role a desk connects as may do on a shared database. An office's
// administrator sets the database up once (docs/server-setup.sql) and the
// desks connect as a role that may only read and write rows; the program
// looks here first and never tries what that role may not do.
namespace ServerRights {

// Whether the role owns the program's tables (may add indexes, triggers).
bool mayChangeTables(QSqlDatabase& db);
// Whether the role may create the tables in an empty database: CREATE in the
// schema, and citext there already or CREATE on the database.
bool mayCreateTables(QSqlDatabase& db);
// The rights a desk needs and the role lacks ("表 qel_zuzizozosave 的 INSERT
// 权限", ...); empty when it has them all. False with *error when the server
// cannot be asked.
bool missingRights(QSqlDatabase& db, QStringList* missing, QString* error);
// The connected role's name.
QString roleName(QSqlDatabase& db);
// "请数据库管理员执行 docs/server-setup.sql（见 README“一个办公室共用一个数据库”）。"
QString setUpHint();

} // namespace ServerRights
