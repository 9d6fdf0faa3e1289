#pragma once

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>
#include <optional>

// What the command-line tools share: opening the database they are given and
// finding an envelope type by the name the form's type list shows.
namespace BenchDatabase {

// Opens (and, with create, first makes) the database; says why not on out.
inline bool open(const QFileInfo& database, QTextStream& out, bool create = false)
{
    QString error;
    if (create && !database.exists() &&
        !Database::createFile(database.absoluteFilePath(), &error)) {
        out << "cannot create database: " << error << '\n';
        return false;
    }
    if (!Database::open(database.absoluteFilePath(), &error)) {
        out << "cannot open database: " << error << '\n';
        return false;
    }
    return true;
}

inline std::optional<int> envelopeTypeId(const QString& typeName, QTextStream& out)
{
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(q, "SELECT FPostID FROM Qel_ZuziZozoList WHERE FPostTemplateName = ?",
                   {typeName}) ||
        !q.next()) {
        out << "no envelope type named " << typeName << '\n';
        return std::nullopt;
    }
    return q.value(0).toInt();
}

} // namespace BenchDatabase
