/*
 * Reads the catalogue from the database at each call; a failed query and an empty catalogue both
 * give an empty list, told apart by *error.
 */
#include "6-envelope/EnvelopeType.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlQuery>

QList<EnvelopeType> EnvelopeType::all(QString* error)
{
    QList<EnvelopeType> types;
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(q, "SELECT FPostID, FPostTemplateName FROM Qel_ZuziZozoList ORDER BY FPostID",
                   {}, error))
        return {};
    while (q.next())
        types.append({q.value(0).toInt(), q.value(1).toString()});
    return types;
}
