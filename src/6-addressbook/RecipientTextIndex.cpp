#include "6-addressbook/RecipientTextIndex.h"

#include "2-db/ChangeNotices.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/TextColumnIndex.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <memory>

namespace RecipientTextIndex {

namespace {
const QString kTable = QStringLiteral("Qel_ZuziZozoClientList");

struct State
{
    int opening = -1;
    qint64 lastFid = 0; // the highest FID the columns know
    QHash<QString, std::shared_ptr<TextColumnIndex>> columns;
};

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

void reread(State& s, const QList<int>& fids);

// On a shared database the server tells which rows other desks wrote
// (ChangeNotices); they are read again before the search.
State& sharedState()
{
    State& s = state();
    ChangeNotices::Changes changes;
    if (!ChangeNotices::take(kTable, &changes, nullptr) || changes.many)
        s.columns.clear();
    else if (!s.columns.isEmpty() && !changes.fids.isEmpty())
        reread(s, changes.fids);
    return s;
}

// Before a search: a recipient added by a way that did not tell the index
// (another program on the file) starts the columns afresh.
State& checkedState()
{
    if (Database::isShared())
        return sharedState();
    State& s = state();
    if (!s.columns.isEmpty() && storedLastFid() != s.lastFid)
        s.columns.clear();
    if (s.columns.isEmpty())
        s.lastFid = storedLastFid();
    return s;
}

bool knownColumn(const QString& column)
{
    static const QStringList known{
        QStringLiteral("FClientID"),        QStringLiteral("FClientName"),
        QStringLiteral("FClientNameZJF"),   QStringLiteral("FClientChengHu"),
        QStringLiteral("FClientCorpName"),  QStringLiteral("FClientCorpZJF"),
        QStringLiteral("FClientAdd"),       QStringLiteral("FClientPhone"),
        QStringLiteral("FClientYouBian"),   QStringLiteral("FClientNameAltZJF"),
        QStringLiteral("FClientCorpAltZJF")};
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

// Rows written since the columns were read, read again (gone ones removed).
void reread(State& s, const QList<int>& fids)
{
    const QStringList names = s.columns.keys();
    QSet<int> gone(fids.begin(), fids.end());
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    const QList<int> keys = gone.values();
    for (qsizetype from = 0; from < keys.size(); from += 500) {
        const QList<int> group = keys.mid(from, 500);
        QVariantList values(group.begin(), group.end());
        if (!Sql::exec(q,
                       QStringLiteral("SELECT FID, ") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM Qel_ZuziZozoClientList WHERE FID IN (") +
                           QStringList(group.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                           QLatin1Char(')'),
                       values)) {
            s.columns.clear(); // read afresh at this search
            return;
        }
        while (q.next()) {
            const int fid = q.value(0).toInt();
            gone.remove(fid);
            for (int i = 0; i < names.size(); ++i)
                s.columns.value(names.at(i))->set(fid, q.value(i + 1).toString());
        }
        q.finish();
    }
    for (int fid : std::as_const(gone))
        for (const auto& index : std::as_const(s.columns))
            index->remove(fid);
}

// On a shared database whose changes are not told (see ChangeNotices) the
// database answers, so every search sees the other desks' latest rows.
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
    if (Database::isShared() && !ChangeNotices::isListening(kTable))
        return findOnServer({name}, text, fids, error);
    const auto index = column(name, error);
    if (!index)
        return false;
    *fids = index->find(text);
    return true;
}

bool findAny(const QStringList& columns, const QString& text, QList<int>* fids, QString* error)
{
    if (Database::isShared() && !ChangeNotices::isListening(kTable))
        return findOnServer(columns, text, fids, error);
    if (!load(columns, error))
        return false;
    // Each column's keys ascend (unless rows changed since reading): merged
    // as they come rather than sorted.
    std::vector<int> keys;
    for (const QString& name : columns) {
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
    const QStringList names = s.columns.keys();
    if (!Sql::exec(q,
                   QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM Qel_ZuziZozoClientList WHERE FID = ?"),
                   {fid})) {
        s.columns.clear(); // read afresh at the next search
        return;
    }
    const bool found = q.next();
    s.lastFid = std::max(s.lastFid, qint64(fid));
    for (int i = 0; i < names.size(); ++i) {
        TextColumnIndex& index = *s.columns.value(names.at(i));
        if (found)
            index.set(fid, q.value(i).toString());
        else
            index.remove(fid);
    }
}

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
