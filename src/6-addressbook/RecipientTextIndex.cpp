#include "6-addressbook/RecipientTextIndex.h"

#include "2-db/ChangeNotices.h"
#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/BackgroundColumnRead.h"
#include "3-components/SearchMemory.h"
#include "3-components/TextColumnIndex.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

namespace RecipientTextIndex {

namespace {
const QString kTable = QStringLiteral("Qel_ZuziZozoClientList");

// The address book's part of the search memory (reset there when the
// database is opened anew, released when no window searches).
struct State : SearchMemory::Part
{
    qint64 lastFid = 0; // the highest FID the columns know
    QHash<QString, std::shared_ptr<TextColumnIndex>> columns;
    // Columns being read in the background, the rows written meanwhile (read
    // again once they are in), and who waits for them.
    std::unique_ptr<BackgroundColumnRead> reading;
    QList<int> writtenWhileReading;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

    void stopReading()
    {
        reading.reset();
        writtenWhileReading.clear();
    }
    size_t bytes() const override
    {
        size_t held = 0;
        for (const auto& c : columns)
            held += c->bytes();
        return held;
    }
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
    return SearchMemory::current().part<State>();
}

void reread(State& s, const QList<int>& fids);

// Takes the columns a background read has finished into the state, with the
// rows written since it began, and tells those who wait.
void takeReadColumns()
{
    // Queued by the read: the memory, or its part, may have gone since.
    const SearchMemory* memory = SearchMemory::ifAny();
    if (!memory || !memory->holds<State>())
        return;
    State& s = state();
    if (!s.reading || !s.reading->finished())
        return;
    const QStringList names = s.reading->columns();
    BackgroundColumnRead::Columns read = s.reading->take(nullptr);
    const QList<int> written = s.writtenWhileReading;
    s.stopReading();
    if (read.size() == size_t(names.size())) {
        if (s.columns.isEmpty())
            s.lastFid = storedLastFid();
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!s.columns.contains(names.at(i)))
                s.columns.insert(names.at(i), read.at(size_t(i)));
        if (!written.isEmpty())
            reread(s, written);
    }
    const auto waiting = std::exchange(s.waiting, {});
    for (const auto& [context, fn] : waiting)
        if (context)
            fn();
}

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
    const qint64 last = storedLastFid();
    if (!s.columns.isEmpty() && last != s.lastFid) {
        // A few rows added since: read into the columns; many, or rows
        // removed that were not told: the columns start afresh.
        QList<int> added;
        if (last > s.lastFid && last - s.lastFid <= 10000) {
            QSqlQuery q(Database::SharedConnection());
            q.setForwardOnly(true);
            if (Sql::exec(q, "SELECT FID FROM Qel_ZuziZozoClientList WHERE FID > ?", {s.lastFid}))
                while (q.next())
                    added << q.value(0).toInt();
        }
        if (added.isEmpty())
            s.columns.clear();
        else
            reread(s, added);
    }
    s.lastFid = last;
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
    takeReadColumns();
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

// One contains-condition per column, bound; false for a column not searched.
bool containsConditions(const QStringList& columns, const QString& text, QStringList* conditions,
                        QVariantList* values, QString* error)
{
    for (const QString& name : columns) {
        if (!knownColumn(name)) {
            if (error)
                *error = QStringLiteral("没有选择查询条件。");
            return false;
        }
        *conditions << name + QStringLiteral(" LIKE ? ESCAPE '\\'");
        *values << Sql::containsPattern(text);
    }
    return true;
}

// On a shared database whose changes are not told (see ChangeNotices) the
// database answers, so every search sees the other desks' latest rows.
bool findOnServer(const QStringList& columns, const QString& text, QList<int>* fids, QString* error)
{
    QStringList conditions;
    QVariantList values;
    if (!containsConditions(columns, text, &conditions, &values, error))
        return false;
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

// A block of this many FIDs or more is searched by two threads, each over
// half of its rows: a rare code reads every column to the end, a text found
// in most rows keeps a key for each, and a desk has two cores.
constexpr qint64 kTwoThreadWidth = 65536;

// The keys of one block's matches in every column, ascending, each once.
// Each column's keys ascend (unless rows changed since reading): merged as
// they come rather than sorted.
void findInBlock(const QList<std::shared_ptr<TextColumnIndex>>& columns, const QString& text,
                 qint64 from, qint64 to, std::vector<int>* block)
{
    for (const auto& index : columns) {
        const auto before = qsizetype(block->size());
        index->findInto(text, int(from), int(to), block);
        const auto middle = block->begin() + before;
        if (!std::is_sorted(middle, block->end()))
            std::sort(middle, block->end());
        std::inplace_merge(block->begin(), middle, block->end());
    }
    block->erase(std::unique(block->begin(), block->end()), block->end());
}

// The same over a range of FIDs, a wide one in two halves at once (the
// upper half's FIDs all follow the lower half's).
void findInRange(const QList<std::shared_ptr<TextColumnIndex>>& columns, const QString& text,
                 qint64 from, qint64 to, std::vector<int>* keys)
{
    if (to - from + 1 < kTwoThreadWidth) {
        findInBlock(columns, text, from, to, keys);
        return;
    }
    const qint64 middle = from + (to - from) / 2;
    std::vector<int> upper;
    std::thread other([&] { findInBlock(columns, text, middle + 1, to, &upper); });
    findInBlock(columns, text, from, middle, keys);
    other.join();
    keys->insert(keys->end(), upper.begin(), upper.end());
}

// The columns in memory (loaded) and the FIDs from the lowest to the
// highest they hold.
QList<std::shared_ptr<TextColumnIndex>> heldColumns(const QStringList& columns, qint64* first,
                                                    qint64* last)
{
    QList<std::shared_ptr<TextColumnIndex>> held;
    *first = std::numeric_limits<int>::max();
    *last = std::numeric_limits<int>::min();
    for (const QString& name : columns) {
        held << state().columns.value(name);
        if (held.last()->lastKey() >= held.last()->firstKey()) {
            *first = std::min<qint64>(*first, held.last()->firstKey());
            *last = std::max<qint64>(*last, held.last()->lastKey());
        }
    }
    return held;
}

// Every match in the columns, loaded already.
QList<int> findEvery(const QStringList& columns, const QString& text)
{
    qint64 first = 0, last = 0;
    const auto held = heldColumns(columns, &first, &last);
    std::vector<int> keys;
    if (first <= last)
        findInRange(held, text, first, last, &keys);
    return QList<int>(keys.begin(), keys.end());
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
    if (!load({name}, error))
        return false;
    *fids = findEvery({name}, text);
    return true;
}

bool findAny(const QStringList& columns, const QString& text, QList<int>* fids, QString* error)
{
    if (Database::isShared() && !ChangeNotices::isListening(kTable))
        return findOnServer(columns, text, fids, error);
    if (!load(columns, error))
        return false;
    *fids = findEvery(columns, text);
    return true;
}

void recipientStored(int fid)
{
    State& s = state();
    if (s.reading)
        s.writtenWhileReading << fid;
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
    State& s = state();
    if (s.reading)
        s.writtenWhileReading << fid;
    for (const auto& index : std::as_const(s.columns))
        index->remove(fid);
    // The newest removed: the ones added later still count as new.
    if (fid == s.lastFid && !Database::isShared())
        s.lastFid = std::min(s.lastFid, storedLastFid());
}

void recipientsStored(const QList<int>& fids)
{
    State& s = state();
    if (s.reading)
        s.writtenWhileReading << fids;
    if (s.columns.isEmpty() || fids.isEmpty())
        return;
    if (fids.size() > 20000) { // reading the columns anew is sooner
        s.columns.clear();
        s.stopReading();
        return;
    }
    reread(s, fids);
    for (int fid : fids)
        s.lastFid = std::max(s.lastFid, qint64(fid));
}

void recipientsReplaced()
{
    state().columns.clear();
    state().stopReading();
}

void readInBackground(const QStringList& columns)
{
    if (Database::isShared() || !Database::isOpen())
        return;
    takeReadColumns();
    State& s = checkedState();
    QStringList missing;
    for (const QString& name : columns)
        if (knownColumn(name) && !s.columns.contains(name) && !missing.contains(name))
            missing << name;
    if (missing.isEmpty())
        return;
    if (s.reading) {
        // One read at a time: it is started again with every column wanted.
        for (const QString& name : s.reading->columns())
            if (!missing.contains(name))
                missing << name;
        if (missing.size() == s.reading->columns().size())
            return;
    }
    s.stopReading();
    s.reading = std::make_unique<BackgroundColumnRead>(Database::current().file, kTable, missing,
                                                       [] { takeReadColumns(); });
}

bool inMemory(const QStringList& columns)
{
    takeReadColumns();
    const State& s = state();
    for (const QString& name : columns)
        if (!s.columns.contains(name))
            return false;
    return true;
}

void whenRead(QObject* context, std::function<void()> fn)
{
    State& s = state();
    if (!s.reading) {
        // The read may have ended between the caller's answer and now (a
        // small book is read in a moment): the caller looks again at once,
        // and then finds the columns in memory or starts the read anew.
        if (!Database::isShared() && Database::isOpen())
            QTimer::singleShot(0, context, std::move(fn));
        return;
    }
    s.waiting.append({QPointer<QObject>(context), std::move(fn)});
}

void waitForBackgroundRead()
{
    State& s = state();
    if (s.reading)
        s.reading->wait();
    takeReadColumns();
}

namespace {
// The first `limit` matches in the columns in memory: a block of FIDs at a
// time across every column, so that a text found often (a short code) stops
// early instead of finding every match of the longest column first.
bool findFirstInMemory(const QStringList& columns, const QString& text, int limit, QList<int>* fids,
                       QString* error)
{
    if (!load(columns, error))
        return false;
    qint64 first = 0, last = 0;
    const auto held = heldColumns(columns, &first, &last);
    fids->clear();
    std::vector<int> block;
    // Small blocks first (a common text fills the limit in the first
    // rows), larger ones later (fewer steps through a rare one).
    qint64 width = 16384;
    for (qint64 from = first; from <= last && fids->size() < limit; from += width, width *= 2) {
        const qint64 to = std::min(last, from + width - 1);
        block.clear();
        findInRange(held, text, from, to, &block);
        fids->append(QList<int>(block.begin(), block.end()));
    }
    fids->resize(std::min(fids->size(), qsizetype(limit)));
    return true;
}
} // namespace

namespace {
int scanBudgetMs = 20;
constexpr int kScanSlice = 4096; // FIDs a statement looks through

// A text the contains-index cannot answer (one or two characters) looked
// for along the table, a slice of FIDs at a time, until the limit's matches,
// the last row, or the time allowed (when `complete` is asked for): what it
// found by then are the first matches, in FID order.
bool scanTable(const QString& condition, const QVariantList& values, int limit, QList<int>* fids,
               bool* complete, QString* error)
{
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    // Two subqueries: SQLite reads MIN and MAX off the key only one at a time.
    if (!Sql::exec(q,
                   "SELECT (SELECT MIN(FID) FROM Qel_ZuziZozoClientList), "
                   "(SELECT MAX(FID) FROM Qel_ZuziZozoClientList)",
                   {}, error))
        return false;
    if (!q.next() || q.isNull(0))
        return true; // no recipient
    qint64 after = q.value(0).toLongLong() - 1;
    const qint64 last = q.value(1).toLongLong();
    q.finish();
    const QString statement =
        QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList WHERE FID > ? AND FID <= ? AND "
                       "(%1) ORDER BY FID LIMIT ?")
            .arg(condition);
    for (;;) {
        const qint64 upTo = after + kScanSlice;
        QVariantList bound = QVariantList{after, upTo} + values;
        bound << qint64(limit - fids->size());
        if (!Sql::exec(q, statement, bound, error))
            return false;
        while (q.next())
            fids->append(q.value(0).toInt());
        q.finish();
        after = upTo;
        if (fids->size() >= limit || after >= last)
            return true;
        if (complete && clock.elapsed() >= scanBudgetMs) {
            *complete = false;
            return true;
        }
    }
}
} // namespace

void setScanBudget(int milliseconds)
{
    scanBudgetMs = milliseconds;
}

bool findFirst(const QStringList& columns, const QString& text, int limit, QList<int>* fids,
               bool* complete, QString* error)
{
    if (complete)
        *complete = true;
    if (Database::isShared() && !ChangeNotices::isListening(kTable)) {
        if (!findOnServer(columns, text, fids, error))
            return false;
        fids->resize(std::min(fids->size(), qsizetype(limit)));
        return true;
    }
    if (Database::isShared() || inMemory(columns))
        return findFirstInMemory(columns, text, limit, fids, error);
    // Meanwhile the database answers, in FID order up to the limit's
    // matches: the contains-index names the candidates of a text of three
    // characters or more, a shorter one is looked for along the table. The
    // columns are read in the background after it (not beside it, on a
    // machine of two cores).
    QStringList conditions;
    QVariantList values;
    if (!containsConditions(columns, text, &conditions, &values, error))
        return false;
    const QString condition = conditions.join(QStringLiteral(" OR "));
    fids->clear();
    const auto readAfter = qScopeGuard([&columns] { readInBackground(columns); });
    if (!ContainsIndex::answers(columns, text))
        return scanTable(condition, values, limit, fids, complete, error);
    // The index reads the conditions' columns from the table by FID.
    values.prepend(ContainsIndex::matchExpression(columns, text));
    values << limit;
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? AND (%2) ORDER BY rowid "
                                  "LIMIT ?")
                       .arg(ContainsIndex::table(), condition),
                   values, error))
        return false;
    while (q.next())
        fids->append(q.value(0).toInt());
    return true;
}

bool findFirst(const QStringList& columns, const QString& text, int limit, QList<int>* fids,
               QString* error)
{
    return findFirst(columns, text, limit, fids, nullptr, error);
}

} // namespace RecipientTextIndex

namespace RecipientTextIndex {

InUse::InUse() : m_hold(typeid(State)) {}

InUse::~InUse() = default; // the last one releases the part

size_t bytesHeld()
{
    const SearchMemory& memory = SearchMemory::current();
    return memory.holds<State>() ? state().bytes() : 0;
}

} // namespace RecipientTextIndex
