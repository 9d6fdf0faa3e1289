#include "6-history/HistoryTextIndex.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/KeyedRowReads.h"
#include "3-components/SearchMemory.h"
#include "3-components/SqliteHandle.h"
#include "3-components/TextColumnIndex.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace HistoryTextIndex {

namespace {
// A date is kept as the number YYYYMMDD: for the ISO texts the table holds,
// comparing these numbers is comparing the texts.
constexpr qint32 kNoDate = INT_MIN;       // Null, or no such envelope: never in a range
constexpr qint32 kTextDate = INT_MIN + 1; // not an ISO date: compared as its text

// Room kept for envelopes saved while the list is open, so that the
// everyday save grows no vector of a million entries (a new block of
// megabytes, every page of it touched again).
constexpr qint64 kMostAddedInPlace = 10000;

// The full list's order: the keys as read, which the grid showing the full
// list shares (a save does not copy them), and the envelopes saved since,
// each with the place among the read keys it goes before, in list order.
struct ListOrder
{
    QList<int> read;
    std::vector<std::pair<qsizetype, int>> added; // (before read[pos], FID)

    template <typename Visit> void forEach(Visit visit) const
    {
        size_t a = 0;
        for (qsizetype i = 0; i < read.size(); ++i) {
            for (; a < added.size() && added[a].first == i; ++a)
                visit(added[a].second);
            visit(read[i]);
        }
        for (; a < added.size(); ++a)
            visit(added[a].second);
    }

    // Lists fid right before the listed key `before` (0: at the end); false
    // when `before` is not listed.
    bool put(int fid, int before)
    {
        if (before == 0) {
            added.emplace_back(read.size(), fid);
            return true;
        }
        for (auto it = added.begin(); it != added.end(); ++it)
            if (it->second == before) {
                const std::pair<qsizetype, int> entry{it->first, fid};
                added.insert(it, entry);
                return true;
            }
        const qsizetype i = read.indexOf(before);
        if (i < 0)
            return false;
        // After the envelopes put before the same key earlier: their types
        // are not later than this one's (the later type's first row is
        // `before`), and their FIDs are lower.
        const auto at =
            std::upper_bound(added.begin(), added.end(), i,
                             [](qsizetype pos, const auto& e) { return pos < e.first; });
        added.insert(at, {i, fid});
        return true;
    }

    void remove(int fid)
    {
        for (auto it = added.begin(); it != added.end(); ++it)
            if (it->second == fid) {
                added.erase(it);
                return;
            }
        const qsizetype i = read.indexOf(fid);
        if (i < 0)
            return;
        read.remove(i);
        for (auto& e : added)
            if (e.first > i)
                --e.first;
    }

    // Every key in order: the saved ones folded in when the whole list is
    // asked for.
    const QList<int>& whole()
    {
        if (!added.empty()) {
            QList<int> all;
            all.reserve(read.size() + qsizetype(added.size()) + kMostAddedInPlace);
            forEach([&all](int k) { all.append(k); });
            read = std::move(all);
            added.clear();
        }
        return read;
    }
};

// A filter column, its texts in the order of the column's own index (read
// straight through, no sorting): the text index's keys are those row numbers.
struct Column
{
    TextColumnIndex texts;
    std::vector<int> fidOfRow;
    std::vector<int> rowOfFid; // -1: none

    int rowOf(int fid) const
    {
        return fid > 0 && size_t(fid) < rowOfFid.size() ? rowOfFid[size_t(fid)] : -1;
    }
};

// The history's part of the search memory (reset there when the database
// is opened anew, released when no history list is open).
struct State : SearchMemory::Part
{
    qint64 lastFid = -1;
    bool haveOrder = false;
    ListOrder order; // every FID in the full list's order
    bool haveDates = false;
    std::vector<qint32> dates;        // by FID
    QHash<int, QByteArray> textDates; // the few kTextDate ones, as stored (UTF-8)
    QHash<QString, std::shared_ptr<Column>> columns;

    size_t bytes() const override
    {
        size_t held = size_t(order.read.capacity()) * sizeof(int) +
                      order.added.capacity() * sizeof(std::pair<qsizetype, int>) +
                      dates.capacity() * sizeof(qint32);
        for (const auto& c : columns)
            held +=
                c->texts.bytes() + (c->fidOfRow.capacity() + c->rowOfFid.capacity()) * sizeof(int);
        return held;
    }
};

qint64 storedLastFid()
{
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "SELECT MAX(FID) FROM Qel_ZuziZozoSave") && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

State& state()
{
    return SearchMemory::current().part<State>();
}

bool knownColumn(const QString& column)
{
    static const QStringList known{QStringLiteral("FPostType"),       QStringLiteral("FClientName"),
                                   QStringLiteral("FClientNameCorp"), QStringLiteral("FClientAdd"),
                                   QStringLiteral("FClientCode"),     QStringLiteral("FQianShou")};
    return known.contains(column);
}

sqlite3* nativeHandle()
{
    return sqliteHandle(Database::SharedConnection());
}

// Steps through a statement of two columns, FID and a text, handing each
// row's FID and text (UTF-8; null for a Null) to `row`. Natively on SQLite,
// without a string per row.
using RowSink = std::function<void(int fid, const char* utf8, int bytes)>;
bool readPairs(const QString& statement, const RowSink& row, QString* error)
{
    sqlite3* native = nativeHandle();
    if (!native) {
        QSqlQuery q(Database::SharedConnection());
        q.setForwardOnly(true);
        if (!Sql::exec(q, statement, {}, error))
            return false;
        while (q.next()) {
            const QVariant v = q.value(1);
            const QByteArray text = v.isNull() ? QByteArray() : v.toString().toUtf8();
            row(q.value(0).toInt(), v.isNull() ? nullptr : text.constData(), int(text.size()));
        }
        return true;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare16_v2(native, statement.utf16(), int(statement.size() * sizeof(QChar)), &s,
                             nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(native));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const int fid = sqlite3_column_int(s, 0);
        if (sqlite3_column_type(s, 1) == SQLITE_NULL)
            row(fid, nullptr, 0);
        else
            row(fid, reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                sqlite3_column_bytes(s, 1));
    }
    if (rc != SQLITE_DONE && error)
        *error = QString::fromUtf8(sqlite3_errmsg(native));
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

qint32 dateNumber(const char* text, int bytes)
{
    if (!text)
        return kNoDate;
    auto digit = [text](int i) { return text[i] >= '0' && text[i] <= '9'; };
    if (bytes != 10 || text[4] != '-' || text[7] != '-')
        return kTextDate;
    qint32 n = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7)
            continue;
        if (!digit(i))
            return kTextDate;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

void setDate(State& s, int fid, const char* text, int bytes)
{
    if (fid <= 0 || size_t(fid) >= s.dates.size())
        return;
    const qint32 n = dateNumber(text, bytes);
    s.dates[size_t(fid)] = n;
    if (n == kTextDate)
        s.textDates.insert(fid, QByteArray(text, bytes));
    else
        s.textDates.remove(fid);
}

bool ensureOrder(State& s, QString* error)
{
    if (s.haveOrder)
        return true;
    // The type index holds this order and the FIDs: the table is not read.
    s.order.read.reserve(qsizetype(std::max<qint64>(s.lastFid, 0) + kMostAddedInPlace));
    if (!KeyedRowReads::readKeys(
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoSave ORDER BY FPostType, FID"), {},
            &s.order.read, error))
        return false;
    s.haveOrder = true;
    return true;
}

bool ensureDates(State& s, QString* error)
{
    if (s.haveDates)
        return true;
    s.dates.reserve(size_t(std::max<qint64>(s.lastFid, 0) + 1 + kMostAddedInPlace));
    s.dates.assign(size_t(std::max<qint64>(s.lastFid, 0)) + 1, kNoDate);
    s.textDates.clear();
    // Without an order the date index (date, FID) answers: a tenth of the table.
    if (!readPairs(
            QStringLiteral("SELECT FID, FPostPrintDate FROM Qel_ZuziZozoSave"),
            [&s](int fid, const char* text, int bytes) { setDate(s, fid, text, bytes); }, error)) {
        std::vector<qint32>().swap(s.dates);
        return false;
    }
    s.haveDates = true;
    return true;
}

bool ensureColumn(State& s, const QString& column, std::shared_ptr<Column>* found, QString* error)
{
    *found = s.columns.value(column);
    if (*found)
        return true;
    // The column's own index (text, FID) is read rather than the table, and
    // kept in its order.
    auto c = std::make_shared<Column>();
    const size_t fidCount = size_t(std::max<qint64>(s.lastFid, 0)) + 1;
    c->rowOfFid.reserve(fidCount + size_t(kMostAddedInPlace));
    c->rowOfFid.assign(fidCount, -1);
    c->fidOfRow.reserve(fidCount + size_t(kMostAddedInPlace));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<QChar> wide;
    if (!readPairs(
            QStringLiteral("SELECT FID, %1 FROM Qel_ZuziZozoSave").arg(column),
            [&](int fid, const char* text, int bytes) {
                if (fid <= 0 || size_t(fid) >= fidCount)
                    return;
                const int row = int(c->fidOfRow.size());
                c->fidOfRow.push_back(fid);
                c->rowOfFid[size_t(fid)] = row;
                wide.resize(std::max<size_t>(wide.size(), size_t(bytes) + 1));
                const QChar* end =
                    decoder.appendToBuffer(wide.data(), QByteArrayView(text, qsizetype(bytes)));
                c->texts.append(row, QStringView(wide.data(), end - wide.data()));
            },
            error))
        return false;
    s.columns.insert(column, c);
    *found = c;
    return true;
}

// Where an envelope saved after every row of the list goes in the list's
// order (by type, then FID): before the first listed row of a later type,
// whose FID this gives (0: at the end; nothing when it cannot be read).
std::optional<int> listedBefore(const QVariant& type, int fid)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    // Only rows listed already (FID below this one): a later envelope of a
    // later type is not in the list yet.
    const bool found =
        type.isNull()
            ? Sql::exec(q,
                        "SELECT FID FROM Qel_ZuziZozoSave WHERE FPostType IS NOT NULL AND FID < ? "
                        "ORDER BY FPostType, FID LIMIT 1",
                        {fid})
            : Sql::exec(q,
                        "SELECT FID FROM Qel_ZuziZozoSave WHERE FPostType > ? AND FID < ? "
                        "ORDER BY FPostType, FID LIMIT 1",
                        {type, fid});
    if (!found)
        return std::nullopt;
    return q.next() ? q.value(0).toInt() : 0;
}

// The envelopes saved since the state was read (FIDs above s.lastFid, up to
// last) put into its order, dates and columns in place: the everyday save
// does not throw away what the history has read. False when they could not
// be added (the caller starts afresh).
bool addSavedSince(State& s, qint64 last)
{
    if (s.lastFid < 0 || last - s.lastFid > kMostAddedInPlace)
        return false;
    const QStringList names = s.columns.keys();
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT FID, FPostType, FPostPrintDate") +
                       (names.isEmpty() ? QString()
                                        : QStringLiteral(", ") + names.join(QStringLiteral(", "))) +
                       QStringLiteral(" FROM Qel_ZuziZozoSave WHERE FID > ? AND FID <= ? "
                                      "ORDER BY FID"),
                   {s.lastFid, last}))
        return false;
    const size_t fidCount = size_t(last) + 1;
    if (s.haveDates)
        s.dates.resize(fidCount, kNoDate);
    for (const auto& c : std::as_const(s.columns))
        c->rowOfFid.resize(fidCount, -1);
    while (q.next()) {
        const int fid = q.value(0).toInt();
        if (s.haveOrder) {
            const std::optional<int> before = listedBefore(q.value(1), fid);
            if (!before || !s.order.put(fid, *before))
                return false;
        }
        if (s.haveDates) {
            const QVariant date = q.value(2);
            const QByteArray text = date.toString().toUtf8();
            setDate(s, fid, date.isNull() ? nullptr : text.constData(), int(text.size()));
        }
        for (int i = 0; i < names.size(); ++i) {
            Column& c = *s.columns.value(names.at(i));
            const int row = int(c.fidOfRow.size());
            c.fidOfRow.push_back(fid);
            c.rowOfFid[size_t(fid)] = row;
            c.texts.set(row, q.value(i + 3).toString());
        }
    }
    return true;
}

// The state, brought up to date with the envelopes saved since it was read;
// started afresh when that cannot be done in place (rows removed by another
// program, very many saved).
State& current()
{
    State& s = state();
    const qint64 last = storedLastFid();
    if (last == s.lastFid)
        return s;
    if (last > s.lastFid && addSavedSince(s, last)) {
        s.lastFid = last;
        return s;
    }
    s = State();
    s.lastFid = last;
    return s;
}

// Whether a stored date lies in the range of the texts first..last, as the
// statement's text comparison decides.
class DateTest
{
public:
    DateTest(const State& s, const Dates& range)
        : m_s(s), m_first(range.first.toUtf8()), m_last(range.last.toUtf8()),
          m_firstNumber(dateNumber(m_first.constData(), int(m_first.size()))),
          m_lastNumber(dateNumber(m_last.constData(), int(m_last.size()))),
          m_none(range.first.isNull() || range.last.isNull()) // bound as Null: nothing
    {
    }
    bool holds(int fid) const
    {
        if (m_none || fid <= 0 || size_t(fid) >= m_s.dates.size())
            return false;
        const qint32 n = m_s.dates[size_t(fid)];
        if (n == kNoDate)
            return false;
        if (n != kTextDate && m_firstNumber != kTextDate && m_lastNumber != kTextDate)
            return n >= m_firstNumber && n <= m_lastNumber;
        const QByteArray text = n == kTextDate ? m_s.textDates.value(fid) : isoText(n);
        return text >= m_first && text <= m_last; // bytes, as SQLite compares text
    }

private:
    static QByteArray isoText(qint32 n)
    {
        return QByteArray::number(n / 10000).rightJustified(4, '0') + '-' +
               QByteArray::number(n / 100 % 100).rightJustified(2, '0') + '-' +
               QByteArray::number(n % 100).rightJustified(2, '0');
    }
    const State& m_s;
    QByteArray m_first, m_last;
    qint32 m_firstNumber, m_lastNumber;
    bool m_none;
};

} // namespace

bool listOrder(QList<int>* fids, QString* error)
{
    State& s = current();
    if (!ensureOrder(s, error))
        return false;
    *fids = s.order.whole();
    return true;
}

bool find(const QString& column, const QString& text, const Dates* dates, QList<int>* fids,
          QString* error)
{
    if (!column.isEmpty() && !knownColumn(column)) {
        if (error)
            *error = QStringLiteral("没有选择查询条件。");
        return false;
    }
    State& s = current();
    std::shared_ptr<Column> index;
    if (!ensureOrder(s, error) || (!column.isEmpty() && !ensureColumn(s, column, &index, error)) ||
        (dates && !ensureDates(s, error)))
        return false;
    std::vector<char> isMatch;
    if (index) {
        std::vector<int> matched;
        index->texts.findInto(text, &matched);
        isMatch.assign(size_t(std::max<qint64>(s.lastFid, 0)) + 1, 0);
        for (int row : matched) {
            const int k = index->fidOfRow[size_t(row)];
            if (k > 0 && size_t(k) < isMatch.size())
                isMatch[size_t(k)] = 1;
        }
    }
    const std::optional<DateTest> inRange =
        dates ? std::optional<DateTest>(DateTest(s, *dates)) : std::nullopt;
    // The matches in the list's order: one walk over the keys in that order.
    fids->clear();
    s.order.forEach([&](int k) {
        if (index && (k <= 0 || size_t(k) >= isMatch.size() || !isMatch[size_t(k)]))
            return;
        if (inRange && !inRange->holds(k))
            return;
        fids->append(k);
    });
    return true;
}

bool readColumn(const QString& column, QString* error)
{
    if (Database::isShared() || !knownColumn(column))
        return true;
    std::shared_ptr<Column> index;
    return ensureColumn(current(), column, &index, error);
}

bool readDates(QString* error)
{
    return Database::isShared() || ensureDates(current(), error);
}

void envelopeChanged(int fid)
{
    State& s = state();
    const QStringList names = s.columns.keys();
    if (names.isEmpty() && !s.haveDates && !s.haveOrder)
        return;
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(
            q,
            QStringLiteral("SELECT ") +
                (QStringList{QStringLiteral("FPostPrintDate")} + names).join(QStringLiteral(", ")) +
                QStringLiteral(" FROM Qel_ZuziZozoSave WHERE FID = ?"),
            {fid})) {
        allRemoved(); // read afresh when next needed
        return;
    }
    if (!q.next()) {
        envelopeRemoved(fid);
        return;
    }
    if (s.haveDates) {
        const QVariant date = q.value(0);
        const QByteArray text = date.toString().toUtf8();
        setDate(s, fid, date.isNull() ? nullptr : text.constData(), int(text.size()));
    }
    for (int i = 0; i < names.size(); ++i) {
        Column& c = *s.columns.value(names.at(i));
        const int row = c.rowOf(fid);
        if (row >= 0)
            c.texts.set(row, q.value(i + 1).toString());
        else // not read with the column: read it afresh when next needed
            s.columns.remove(names.at(i));
    }
}

void envelopeRemoved(int fid)
{
    State& s = state();
    for (const auto& c : std::as_const(s.columns))
        if (const int row = c->rowOf(fid); row >= 0)
            c->texts.remove(row);
    if (fid > 0 && size_t(fid) < s.dates.size()) {
        s.dates[size_t(fid)] = kNoDate;
        s.textDates.remove(fid);
    }
    s.order.remove(fid);
    // The newest envelope removed: the ones saved later still come after it.
    if (fid == s.lastFid)
        s.lastFid = std::min(s.lastFid, storedLastFid());
}

InUse::InUse() : m_hold(typeid(State)) {}

InUse::~InUse() = default;

void allRemoved()
{
    SearchMemory::current().release(typeid(State));
}

} // namespace HistoryTextIndex
