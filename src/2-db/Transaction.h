#pragma once

#include <QString>
#include <functional>

// The one shape of a multi-row write on the shared connection: begin; do the
// work; commit — or roll back and report. A transaction that cannot start
// does no work, and a failed commit is rolled back and reported like a failed
// statement. The error is the database's own description.
class QSqlDatabase;

namespace Transaction {
bool run(const std::function<bool(QString* error)>& work, QString* error = nullptr);
// The same on another connection (a new file being built, a copy's target).
bool run(QSqlDatabase& db, const std::function<bool(QString* error)>& work,
         QString* error = nullptr);
} // namespace Transaction
