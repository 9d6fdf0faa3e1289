#pragma once

#include <QString>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

// Runs statements with positional bound values: operator text never becomes
// part of the statement itself.
namespace Sql {
bool exec(QSqlQuery& query, const char* statement, const QVariantList& values = {},
          QString* error = nullptr);
bool exec(QSqlQuery& query, const QString& statement, const QVariantList& values = {},
          QString* error = nullptr);
// A database error as the operator reads it: Chinese first, the database's
// own words after it for whoever has to look into it.
QString failure(const QSqlError& error);
// Escapes %, _ and \ for a LIKE ... ESCAPE '\' pattern and wraps the text in %.
QString containsPattern(const QString& text);
} // namespace Sql
