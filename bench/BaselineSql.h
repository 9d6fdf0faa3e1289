#pragma once

#include "2-db/ContainsIndex.h"

#include <QString>
#include <QStringList>

// The sqlite3 baseline of a search runs the program's own statement: the
// FIDs of the first `limit` rows whose text in any of the columns contains
// `text`. From three characters on, the candidates come from the
// contains-index (its MATCH, the LIKE kept, as the program looks before its
// columns are in memory); a shorter text walks the table in FID order.
namespace BaselineSql {

inline QString firstMatches(const QStringList& columns, const QString& text, int limit)
{
    QStringList likes;
    for (const QString& column : columns)
        likes << QStringLiteral("%1 LIKE '%%2%' ESCAPE '\\'").arg(column, text);
    bool indexed = text.toUcs4().size() >= 3;
    for (const QString& column : columns)
        indexed = indexed && ContainsIndex::columns().contains(column);
    if (!indexed)
        return QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList WHERE %1 ORDER BY FID "
                              "LIMIT %2")
            .arg(likes.join(QStringLiteral(" OR ")))
            .arg(limit);
    const QString t = ContainsIndex::table();
    return QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH '%2' AND (%3) ORDER BY rowid "
                          "LIMIT %4")
        .arg(t, ContainsIndex::matchExpression(columns, text), likes.join(QStringLiteral(" OR ")))
        .arg(limit);
}

} // namespace BaselineSql
