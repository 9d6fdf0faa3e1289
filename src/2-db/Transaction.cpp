#include "2-db/Transaction.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlDatabase>
#include <QSqlError>

bool Transaction::run(const std::function<bool(QString* error)>& work, QString* error)
{
    QSqlDatabase db = Database::SharedConnection();
    return run(db, work, error);
}

bool Transaction::run(QSqlDatabase& db, const std::function<bool(QString* error)>& work,
                      QString* error)
{
    if (!db.transaction()) {
        if (error)
            *error = Sql::failure(db.lastError());
        return false;
    }
    if (!work(error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = Sql::failure(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}
