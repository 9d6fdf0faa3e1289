/*
 * Queries the index table directly with the program's own match expression; a failed query gives
 * an empty list, just as no match does.
 */
#include "ContainsIndexRows.h"

#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"

#include <QSqlQuery>
#include <QVariant>

QList<int> containsIndexRows(const QString& text)
{
    QSqlQuery q(Database::SharedConnection());
    const QString t = ContainsIndex::table();
    // A table name can't be a bound value, so arg() fills in both %1.
    q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY rowid").arg(t));
    q.addBindValue(ContainsIndex::matchExpression(ContainsIndex::columns(), text));
    QList<int> fids;
    if (q.exec())
        while (q.next())
            fids << q.value(0).toInt();
    return fids;
}
