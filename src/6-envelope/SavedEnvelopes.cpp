/*
 * Reads saved envelopes back from the history table with one query for each FID, so the result
 * follows the caller's order and a repeated FID gives a repeated envelope.
 */
#include "6-envelope/SavedEnvelopes.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlQuery>

namespace SavedEnvelopes {

bool read(const QList<int>& fids, QList<Saved>* envelopes, QString* error)
{
    envelopes->clear();
    QSqlQuery q(Database::SharedConnection());
    for (int fid : fids) {
        // On an error the envelopes read so far stay in the list, so the caller must go by the
        // return value and not by the list.
        if (!Sql::exec(q,
                       "SELECT FPostId, FPostType, FClientNameCorp, FClientName, FClientCode, "
                       "FClientAdd, FOwnNameCorp, FOwnCode, FOwnAdd, FShouQi, FClientPhone "
                       "FROM Qel_ZuziZozoSave WHERE FID = ?",
                       {fid}, error))
            return false;
        if (!q.next())
            continue;
        Saved s;
        s.fid = fid;
        // The indexes from here on follow the column order of the SELECT; a column inserted in its
        // middle shifts those after it.
        s.postId = q.value(0).toInt();
        s.fields.postType = q.value(1).toString();
        s.fields.clientCorp = q.value(2).toString();
        s.fields.clientName = q.value(3).toString();
        s.fields.clientCode = q.value(4).toString();
        s.fields.clientAdd = q.value(5).toString();
        s.fields.ownCorp = q.value(6).toString();
        s.fields.ownCode = q.value(7).toString();
        s.fields.ownAdd = q.value(8).toString();
        s.fields.shouQi = q.value(9).toString();
        s.fields.clientPhone = q.value(10).toString();
        envelopes->append(s);
    }
    return true;
}

} // namespace SavedEnvelopes
