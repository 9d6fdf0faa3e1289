/*
 * Runs two updates on the shared connection with the same bound value, the type rows first and
 * settings row 1 only if that succeeded.
 */
#include "6-envelope/FirstUseTips.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlQuery>

bool FirstUseTips::store(const QString& value, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "UPDATE Qel_ZuziZozoTypeList SET FSetting1 = ?", {value}, error) &&
           Sql::exec(q, "UPDATE Qel_ZuziZozoCommonSet SET FPrintChina = ? WHERE FID = 1", {value},
                     error);
}
