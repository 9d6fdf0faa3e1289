/*
 * Moves the stored page offset of several types by one distance. Each type's row is read, passed
 * through CalibrationReadings::moved() and written back inside a single Transaction::run()
 * callback, which returns false at the first statement that fails.
 */
#include "6-envelope/PageOffsets.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"
#include "6-envelope/CalibrationReadings.h"

#include <QSqlQuery>

bool PageOffsets::shift(const QList<int>& postIds, double right, double down, QString* error)
{
    // Nothing to move counts as success and starts no transaction.
    if (postIds.isEmpty() || (right == 0 && down == 0))
        return true;
    return Transaction::run(
        [&](QString* e) {
            QSqlQuery read(Database::SharedConnection());
            QSqlQuery write(Database::SharedConnection());
            // Each pass reads the row afresh, so an id listed twice is moved twice.
            for (const int postId : postIds) {
                if (!Sql::exec(read,
                               "SELECT FBillLeft, FBillTop FROM Qel_ZuziZozoTypeList "
                               "WHERE FPostID = ?",
                               {postId}, e))
                    return false;
                if (!read.next())
                    continue; // a type without a page row prints nothing to move
                const double left = CalibrationReadings::moved(read.value(0).toDouble(), right);
                const double top = CalibrationReadings::moved(read.value(1).toDouble(), down);
                // Releases the result set before the same row is updated and the query is run for
                // the next type.
                read.finish();
                if (!Sql::exec(write,
                               "UPDATE Qel_ZuziZozoTypeList SET FBillLeft = ?, FBillTop = ? "
                               "WHERE FPostID = ?",
                               {left, top, postId}, e))
                    return false;
            }
            return true;
        },
        error);
}
