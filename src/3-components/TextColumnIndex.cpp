#include "3-components/TextColumnIndex.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/SqliteRowReader.h"
#include "3-components/SubstringScan.h"

#include <QSqlQuery>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {
char16_t fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

QString folded(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        c = QChar(fold(c.unicode()));
    return out;
}

bool fitsBytes(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

void TextColumnIndex::becomeWide()
{
    // The first wide text: the column is kept two bytes a character.
    char16_t* out = m_chars.grow(m_bytes.size());
    for (char b : m_bytes)
        *out++ = char16_t(static_cast<unsigned char>(b));
    m_bytes.release();
    m_narrow = false;
}

void TextColumnIndex::append(int key, QStringView text)
{
    // Folded while copied: no string is made for a row.
    if (m_narrow && !fitsBytes(text))
        becomeWide();
    const size_t length = size_t(text.size());
    const char16_t* units = text.utf16();
    if (m_narrow) {
        char* out = m_bytes.grow(length + 1);
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = fold(units[i]);
            m_present[c >> 6] |= std::uint64_t(1) << (c & 63);
            out[i] = char(c);
        }
        out[length] = 0;
        m_starts.push_back(quint32(m_bytes.size()));
    } else {
        char16_t* out = m_chars.grow(length + 1);
        std::memcpy(out, units, length * sizeof(char16_t));
        appendWide(out, length);
    }
    m_keys.push_back(key);
    m_dead.push_back(false);
}

// The row's units, just written at `at` with room for the 0 after them:
// folds them, notes which occur and ends the row.
void TextColumnIndex::appendWide(const char16_t* written, size_t length)
{
    char16_t* at = m_chars.data() + (written - m_chars.data());
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = fold(at[i]);
        m_present[c >> 6] |= std::uint64_t(1) << (c & 63);
        at[i] = c;
    }
    at[length] = 0;
    m_chars.shrinkTo(size_t(at - m_chars.data()) + length + 1);
    m_starts.push_back(quint32(m_chars.size()));
}

void TextColumnIndex::appendUtf8(int key, const char* utf8, size_t length)
{
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    if (ascii && m_narrow) {
        // A code or number column: the bytes are the characters.
        char* out = m_bytes.grow(length + 1);
        for (size_t i = 0; i < length; ++i) {
            const char c = utf8[i] >= 'A' && utf8[i] <= 'Z' ? char(utf8[i] + ('a' - 'A')) : utf8[i];
            const unsigned u = static_cast<unsigned char>(c);
            m_present[u >> 6] |= std::uint64_t(1) << (u & 63);
            out[i] = c;
        }
        out[length] = 0;
        m_starts.push_back(quint32(m_bytes.size()));
    } else if (!m_narrow) {
        // Decoded straight into the column (never more units than bytes).
        char16_t* out = m_chars.grow(length + 1);
        size_t units = length;
        if (ascii) {
            for (size_t i = 0; i < length; ++i)
                out[i] = char16_t(static_cast<unsigned char>(utf8[i]));
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QChar* begin = reinterpret_cast<QChar*>(out);
            units = size_t(decoder.appendToBuffer(begin, QByteArrayView(utf8, qsizetype(length))) -
                           begin);
        }
        appendWide(out, units);
    } else {
        // Until the first wide row, through a string.
        append(key, QString::fromUtf8(utf8, qsizetype(length)));
        return;
    }
    m_keys.push_back(key);
    m_dead.push_back(false);
}

qsizetype TextColumnIndex::rowOf(int key) const
{
    const int* it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    return it != m_keys.end() && *it == key ? it - m_keys.begin() : -1;
}

size_t TextColumnIndex::rowAt(size_t position, size_t fromRow) const
{
    // Matches come in order, often in the next rows: a few steps forward,
    // then a galloping search from there.
    const size_t rows = m_keys.size();
    size_t low = fromRow;
    for (int i = 0; i < 4; ++i) {
        if (m_starts[low + 1] > position)
            return low;
        ++low;
    }
    size_t step = 1, high = low + 1;
    while (high < rows && m_starts[high] <= position) {
        low = high;
        step *= 2;
        high = low + step;
    }
    high = std::min(high, rows);
    return size_t(std::upper_bound(m_starts.begin() + low, m_starts.begin() + high,
                                   quint32(position)) -
                  m_starts.begin()) -
           1;
}

void TextColumnIndex::markDead(int key)
{
    const qsizetype row = rowOf(key);
    if (row >= 0 && !m_dead[size_t(row)]) {
        m_dead[size_t(row)] = true;
        ++m_deadCount;
    }
}

void TextColumnIndex::set(int key, QStringView text)
{
    markDead(key);
    m_changed.insert(key, folded(text));
}

void TextColumnIndex::remove(int key)
{
    markDead(key);
    m_changed.remove(key);
}

QList<int> TextColumnIndex::find(QStringView pattern) const
{
    std::vector<int> keys;
    findInto(pattern, &keys);
    if (!m_changed.isEmpty())
        std::sort(keys.begin(), keys.end());
    return QList<int>(keys.begin(), keys.end());
}

bool TextColumnIndex::mayHold(QStringView pattern) const
{
    for (QChar c : pattern) {
        const char16_t u = c.unicode();
        if (u == 0 || !(m_present[u >> 6] >> (u & 63) & 1))
            return false;
    }
    return true;
}

void TextColumnIndex::keep(size_t row, std::vector<int>* keys) const
{
    if (!m_dead[row])
        keys->push_back(m_keys[row]);
}

void TextColumnIndex::findInto(QStringView pattern, std::vector<int>* keys) const
{
    findInto(pattern, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), keys);
}

void TextColumnIndex::findInto(QStringView pattern, int from, int to, std::vector<int>* keys) const
{
    const QString p = folded(pattern);
    const size_t firstRow =
        size_t(std::lower_bound(m_keys.begin(), m_keys.end(), from) - m_keys.begin());
    const size_t endRow =
        size_t(std::upper_bound(m_keys.begin(), m_keys.end(), to) - m_keys.begin());
    if (firstRow >= endRow) {
        // No row read in the range; only rows set since can match.
    } else if (p.isEmpty()) {
        keys->reserve(keys->size() + (endRow - firstRow));
        if (m_deadCount == 0) // every row: the keys as they are
            keys->insert(keys->end(), m_keys.begin() + firstRow, m_keys.begin() + endRow);
        else
            for (size_t row = firstRow; row < endRow; ++row)
                keep(row, keys);
    } else if (mayHold(p)) {
        if (!m_narrow)
            scanWide(p, firstRow, endRow, keys);
        else if (fitsBytes(p))
            scanNarrow(p, firstRow, endRow, keys);
    }
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        if (it.key() >= from && it.key() <= to && (p.isEmpty() || it.value().contains(p)))
            keys->push_back(it.key());
}

int TextColumnIndex::firstKey() const
{
    int first = m_keys.size() > 0 ? m_keys[0] : std::numeric_limits<int>::max();
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        first = std::min(first, it.key());
    return first == std::numeric_limits<int>::max() ? 0 : first;
}

int TextColumnIndex::lastKey() const
{
    int last = m_keys.size() > 0 ? m_keys[m_keys.size() - 1] : std::numeric_limits<int>::min();
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        last = std::max(last, it.key());
    return last == std::numeric_limits<int>::min() ? -1 : last;
}

// The rows from firstRow up to endRow are one stretch of the column: the
// scan ends where the last of them ends (no match spans the 0 after a row).
void TextColumnIndex::scanNarrow(const QString& pattern, size_t firstRow, size_t endRow,
                                 std::vector<int>* keys) const
{
    std::string needle;
    for (QChar c : pattern)
        needle.push_back(char(c.unicode()));
    const auto* text = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const auto* wanted = reinterpret_cast<const unsigned char*>(needle.data());
    const size_t size = m_starts[endRow];
    size_t row = firstRow;
    for (size_t pos = m_starts[firstRow];;) {
        const size_t at = SubstringScan::find(text, size, pos, wanted, needle.size());
        if (at >= size)
            break;
        row = rowAt(at, row);
        keep(row, keys);
        pos = m_starts[row + 1]; // one hit is enough for a row
    }
}

void TextColumnIndex::scanWide(const QString& pattern, size_t firstRow, size_t endRow,
                               std::vector<int>* keys) const
{
    const auto* wanted = reinterpret_cast<const char16_t*>(pattern.utf16());
    const size_t size = m_starts[endRow];
    size_t row = firstRow;
    for (size_t pos = m_starts[firstRow];;) {
        const size_t at =
            SubstringScan::find(m_chars.data(), size, pos, wanted, size_t(pattern.size()));
        if (at >= size)
            break;
        row = rowAt(at, row);
        keep(row, keys);
        pos = m_starts[row + 1];
    }
}

size_t TextColumnIndex::bytes() const
{
    return m_bytes.capacity() + m_chars.capacity() * 2 + m_starts.capacity() * 4 +
           m_keys.capacity() * 4 + m_dead.capacity() / 8 + m_present.size() * 8;
}

bool TextColumnIndex::readFrom(const QString& table, const QString& column, TextColumnIndex* into,
                               QString* error)
{
    return readColumnsFrom(table, {column}, {into}, error);
}

bool TextColumnIndex::readColumnsInSlices(const QSqlDatabase& db, const QString& table,
                                          const QStringList& columns,
                                          const QList<TextColumnIndex*>& into, int slice,
                                          const std::atomic<bool>* stop, QString* error)
{
    const QString sql = QStringLiteral("SELECT FID, %1 FROM %2 WHERE FID > ? ORDER BY FID LIMIT %3")
                            .arg(columns.join(QStringLiteral(", ")), table)
                            .arg(slice);
    const int count = int(std::min(columns.size(), into.size()));
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        if (stop && *stop)
            return false;
        int rows = 0;
        const auto take = [&](int key, int c, const char* utf8, size_t bytes) {
            into[c]->appendUtf8(key, utf8 ? utf8 : "", bytes);
        };
        if (SqliteRowReader::canRead(db)) {
            SqliteRowReader reader(db);
            if (!reader.prepare(sql, {after}, error) ||
                !reader.stepRows(
                    [&](sqlite3_stmt* row) {
                        const int key = sqlite3_column_int(row, 0);
                        for (int c = 0; c < count; ++c)
                            take(key, c,
                                 reinterpret_cast<const char*>(sqlite3_column_text(row, c + 1)),
                                 size_t(sqlite3_column_bytes(row, c + 1)));
                        after = key;
                        ++rows;
                    },
                    error))
                return false;
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!Sql::exec(q, sql, {after}, error))
                return false;
            while (q.next()) {
                const int key = q.value(0).toInt();
                for (int c = 0; c < count; ++c)
                    into[c]->append(key, q.value(c + 1).toString());
                after = key;
                ++rows;
            }
        }
        if (rows < slice)
            return true;
    }
}

bool TextColumnIndex::readColumnsFrom(const QString& table, const QStringList& columns,
                                      const QList<TextColumnIndex*>& into, QString* error)
{
    const QString sql = QStringLiteral("SELECT FID, %1 FROM %2 ORDER BY FID")
                            .arg(columns.join(QStringLiteral(", ")), table);
    const QSqlDatabase db = Database::SharedConnection();
    const int count = int(std::min(columns.size(), into.size()));
    if (SqliteRowReader::canRead(db)) {
        // Straight from the statement: the key as an integer, the texts as
        // the UTF-8 bytes the file holds (a Null reads as an empty text).
        SqliteRowReader reader(db);
        if (!reader.prepare(sql, {}, error))
            return false;
        return reader.stepRows(
            [&](sqlite3_stmt* row) {
                const int key = sqlite3_column_int(row, 0);
                for (int c = 0; c < count; ++c) {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(row, c + 1));
                    into[c]->appendUtf8(key, text ? text : "",
                                        size_t(sqlite3_column_bytes(row, c + 1)));
                }
            },
            error);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, sql, {}, error))
        return false;
    while (q.next()) {
        const int key = q.value(0).toInt();
        for (int c = 0; c < count; ++c)
            into[c]->append(key, q.value(c + 1).toString());
    }
    return true;
}
