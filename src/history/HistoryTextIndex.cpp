/*
 * Answers "contains" filters on the history table from columns held in memory, returning FIDs in
 * list order. find loads the key order and the requested column on demand and reuses them until
 * the highest FID or the database opening changes; a shared database is queried directly each
 * time. The envelopeChanged, envelopeRemoved and allRemoved calls keep the loaded columns in step
 * with edits and belong after the database write.
 */
#include "history/HistoryTextIndex.h"

#include "components/KeyedRowReads.h"
#include "components/TextColumnIndex.h"
#include "db/Database.h"
#include "db/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <memory>
#include <vector>

namespace HistoryTextIndex {

namespace {
// What is held for one opening of the database; the -1 values mean nothing has been read yet.
struct State
{
    int opening = -1;
    qint64 lastFid = -1;
    QList<int> listOrder; // every FID in the full list's order
    QHash<QString, std::shared_ptr<TextColumnIndex>> columns;
};

// An empty table yields 0, because MAX is then NULL, while a failed query yields -1.
qint64 storedLastFid()
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "SELECT MAX(FID) FROM Qel_ZuziZozoSave") && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

// Every function reaches the data through here, so nothing read under an earlier opening is used
// after a reopen.
State& state()
{
    static State s;
    if (s.opening != Database::openingCount()) {
        s = State();
        s.opening = Database::openingCount();
    }
    return s;
}

// Column names are joined into SQL text and cannot be bound as values, so only these are let
// through.
bool knownColumn(const QString& column)
{
    static const QStringList known{QStringLiteral("FPostType"),       QStringLiteral("FClientName"),
                                   QStringLiteral("FClientNameCorp"), QStringLiteral("FClientAdd"),
                                   QStringLiteral("FClientCode"),     QStringLiteral("FQianShou")};
    return known.contains(column);
}

} // namespace

bool find(const QString& column, const QString& text, QList<int>* fids, QString* error)
{
    if (!knownColumn(column)) {
        if (error)
            *error = QStringLiteral("没有选择查询条件。");
        return false;
    }
    if (Database::isShared()) // other desks write too: the database answers
        return KeyedRowReads::readKeys(
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoSave WHERE ") + column +
                QStringLiteral(" LIKE ? ESCAPE '\\' ORDER BY FPostType, FID"),
            {Sql::containsPattern(text)}, fids, error);
    State& s = state();
    const qint64 last = storedLastFid();
    // A different highest FID, say 121 after 120, means rows were added or the last one went, so
    // the order and columns are read again.
    if (last != s.lastFid) {
        s.columns.clear();
        s.listOrder.clear();
        s.lastFid = last;
    }
    if (s.listOrder.isEmpty() &&
        !KeyedRowReads::readKeys(
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoSave ORDER BY FPostType, FID"), {},
            &s.listOrder, error))
        return false;
    std::shared_ptr<TextColumnIndex> index = s.columns.value(column);
    if (!index) {
        index = std::make_shared<TextColumnIndex>();
        if (!TextColumnIndex::readFrom(QStringLiteral("Qel_ZuziZozoSave"), column, index.get(),
                                       error))
            return false;
        // Stored only after a complete read, so a failed one is tried again next time.
        s.columns.insert(column, index);
    }
    std::vector<int> matched;
    index->findInto(text, &matched);
    // The matches in the list's order: a walk over the keys in that order.
    std::vector<char> isMatch(size_t(std::max<qint64>(s.lastFid, 0)) + 1, 0);
    // Flags by FID avoid sorting: matches 7 and 3 with list order 3, 9, 7 give 3, 7.
    for (int k : matched)
        if (k > 0 && size_t(k) < isMatch.size())
            isMatch[size_t(k)] = 1;
    fids->clear();
    fids->reserve(qsizetype(matched.size()));
    for (int k : std::as_const(s.listOrder))
        if (k > 0 && size_t(k) < isMatch.size() && isMatch[size_t(k)])
            fids->append(k);
    return true;
}

// Reads the row again for the loaded columns only; columns not yet loaded will pick up the change
// when they are first read.
void envelopeChanged(int fid)
{
    State& s = state();
    if (s.columns.isEmpty())
        return;
    const QStringList names = s.columns.keys();
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM Qel_ZuziZozoSave WHERE FID = ?"),
                   {fid})) {
        // The loaded text may now be out of date, so it is dropped and the next find reads it
        // again.
        s.columns.clear();
        return;
    }
    const bool found = q.next();
    for (int i = 0; i < names.size(); ++i) {
        TextColumnIndex& index = *s.columns.value(names.at(i));
        if (found)
            index.set(fid, q.value(i).toString());
        else
            index.remove(fid);
    }
}

// The FID may stay in listOrder: with its text gone from the columns it matches nothing and is
// passed over.
void envelopeRemoved(int fid)
{
    for (const auto& index : std::as_const(state().columns))
        index->remove(fid);
}

void allRemoved()
{
    State& s = state();
    s.columns.clear();
    s.listOrder.clear();
    s.lastFid = -1;
}

} // namespace HistoryTextIndex
