/*
 * Finds the recipients that contain a text by searching columns of Qel_ZuziZozoClientList held in
 * memory, or by a LIKE query when the database is shared. load reads a column the first time it is
 * asked for, and later searches use that copy. The copies live in one static State, so code that
 * writes recipients has to report it through recipientStored, recipientRemoved or
 * recipientsReplaced. A new database opening or an unexpected highest FID drops them, and the next
 * search reads them again.
 */
#include "addressbook/RecipientTextIndex.h"

#include "components/TextColumnIndex.h"
#include "db/Database.h"
#include "db/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <memory>

namespace RecipientTextIndex {

namespace {
struct State
{
    // The Database::openingCount() value the columns belong to; when the count differs, state()
    // drops them.
    int opening = -1;
    qint64 lastFid = 0; // the highest FID the columns know
    QHash<QString, std::shared_ptr<TextColumnIndex>> columns;
};

// An empty table gives 0, since MAX is then Null; a failed query gives -1.
qint64 storedLastFid()
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "SELECT MAX(FID) FROM Qel_ZuziZozoClientList") && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

State& state()
{
    static State s;
    if (s.opening != Database::openingCount()) {
        s.columns.clear();
        s.opening = Database::openingCount();
    }
    return s;
}

// Before a search: a recipient added by a way that did not tell the index
// (another program on the file) starts the columns afresh.
State& checkedState()
{
    State& s = state();
    if (!s.columns.isEmpty() && storedLastFid() != s.lastFid)
        s.columns.clear();
    // Noted before the columns are read: a row added in between raises the stored maximum above
    // lastFid, and the next check reads afresh.
    if (s.columns.isEmpty())
        s.lastFid = storedLastFid();
    return s;
}

// Column names are joined into the SQL text, where they cannot be bound as values, so only these
// nine are let through.
bool knownColumn(const QString& column)
{
    static const QStringList known{
        QStringLiteral("FClientID"),       QStringLiteral("FClientName"),
        QStringLiteral("FClientNameZJF"),  QStringLiteral("FClientChengHu"),
        QStringLiteral("FClientCorpName"), QStringLiteral("FClientCorpZJF"),
        QStringLiteral("FClientAdd"),      QStringLiteral("FClientPhone"),
        QStringLiteral("FClientYouBian")};
    return known.contains(column);
}

// Reads the columns not yet in memory, all in one pass over the table.
bool load(const QStringList& names, QString* error)
{
    for (const QString& name : names)
        if (!knownColumn(name)) {
            if (error)
                *error = QStringLiteral("没有选择查询条件。");
            return false;
        }
    State& s = checkedState();
    QStringList missing;
    QList<std::shared_ptr<TextColumnIndex>> read;
    QList<TextColumnIndex*> into;
    for (const QString& name : names)
        if (!s.columns.contains(name) && !missing.contains(name)) {
            missing << name;
            read << std::make_shared<TextColumnIndex>();
            into << read.last().get();
        }
    if (missing.isEmpty())
        return true;
    // The new columns enter the state only after the whole read succeeded, so a failure leaves no
    // half-filled column to be searched.
    if (!TextColumnIndex::readColumnsFrom(QStringLiteral("Qel_ZuziZozoClientList"), missing, into,
                                          error))
        return false;
    for (qsizetype i = 0; i < missing.size(); ++i)
        s.columns.insert(missing.at(i), read.at(i));
    return true;
}

std::shared_ptr<TextColumnIndex> column(const QString& name, QString* error)
{
    if (!load({name}, error))
        return nullptr;
    return state().columns.value(name);
}

// On a shared database other desks write too, and nothing tells this desk:
// the database answers, so every search sees their latest rows.
bool findOnServer(const QStringList& columns, const QString& text, QList<int>* fids, QString* error)
{
    QStringList conditions;
    QVariantList values;
    for (const QString& name : columns) {
        if (!knownColumn(name)) {
            if (error)
                *error = QStringLiteral("没有选择查询条件。");
            return false;
        }
        // Conditions and values grow in step, one placeholder per column. A recipient matching in
        // several columns still comes back once.
        conditions << name + QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << Sql::containsPattern(text);
    }
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList WHERE ") +
                       conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY FID"),
                   values, error))
        return false;
    fids->clear();
    while (q.next())
        fids->append(q.value(0).toInt());
    return true;
}
} // namespace

bool prepare(const QStringList& columns, QString* error)
{
    return load(columns, error);
}

bool find(const QString& name, const QString& text, QList<int>* fids, QString* error)
{
    if (Database::isShared())
        return findOnServer({name}, text, fids, error);
    const auto index = column(name, error);
    if (!index)
        return false;
    *fids = index->find(text);
    return true;
}

bool findAny(const QStringList& columns, const QString& text, QList<int>* fids, QString* error)
{
    if (Database::isShared())
        return findOnServer(columns, text, fids, error);
    if (!load(columns, error))
        return false;
    // Each column's keys ascend (unless rows changed since reading): merged
    // as they come rather than sorted.
    std::vector<int> keys;
    for (const QString& name : columns) {
        // findInto appends, so the keys before this mark are the merged result so far and those
        // after it are this column's: 2, 5, 9 and then 5, 7 merge to 2, 5, 5, 7, 9. Equal keys end
        // up side by side, as unique needs below.
        const size_t before = keys.size();
        state().columns.value(name)->findInto(text, &keys);
        const auto middle = keys.begin() + qsizetype(before);
        if (!std::is_sorted(middle, keys.end()))
            std::sort(middle, keys.end());
        std::inplace_merge(keys.begin(), middle, keys.end());
    }
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    *fids = QList<int>(keys.begin(), keys.end());
    return true;
}

void recipientStored(int fid)
{
    State& s = state();
    if (s.columns.isEmpty())
        return;
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    // The same list orders the SELECT and the loop below, so value i belongs to names.at(i).
    const QStringList names = s.columns.keys();
    if (!Sql::exec(q,
                   QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM Qel_ZuziZozoClientList WHERE FID = ?"),
                   {fid})) {
        s.columns.clear(); // read afresh at the next search
        return;
    }
    const bool found = q.next();
    // Raised for the program's own insert, or checkedState would take it for a foreign one and
    // drop the columns.
    s.lastFid = std::max(s.lastFid, qint64(fid));
    for (int i = 0; i < names.size(); ++i) {
        TextColumnIndex& index = *s.columns.value(names.at(i));
        if (found)
            index.set(fid, q.value(i).toString());
        else
            index.remove(fid);
    }
}

// lastFid stays as it is: after removing the highest FID, say 12, the next check sees a lower
// maximum and reads the columns again.
void recipientRemoved(int fid)
{
    for (const auto& index : std::as_const(state().columns))
        index->remove(fid);
}

void recipientsReplaced()
{
    state().columns.clear();
}

} // namespace RecipientTextIndex
