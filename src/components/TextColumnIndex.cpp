/*
 * Keeps a table column's texts end to end in one buffer and answers contains-searches by scanning
 * it. Appended rows are never edited in place: a later change marks the old row dead and keeps the
 * new text in m_changed, so a search scans the buffer, skips dead rows and then goes through the
 * changed texts. The buffer starts with one byte a character and turns to two for good at the
 * first character above 0xFF. Texts and patterns are both folded to lower case, which lets the
 * scans compare raw memory.
 */
#include "components/TextColumnIndex.h"

#include "components/CellStore.h"
#include "components/SqliteRowReader.h"
#include "db/Database.h"
#include "db/Sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstring>

namespace {
QString folded(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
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

// Stores the text, its 0 terminator and the start of the next row. Appending "Ab" and then "c"
// gives the bytes a b 0 c 0 and the starts 0, 3, 5.
void TextColumnIndex::append(int key, QStringView text)
{
    // Folded while copied: no string is made for a row.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    if (m_narrow && !fitsBytes(text)) {
        // The first wide text: the column is kept two bytes a character.
        m_chars.reserve(m_bytes.size() * 2);
        // Going through unsigned char keeps 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
        // m_starts stays valid, since it counts characters and not bytes.
        for (char b : m_bytes)
            m_chars.push_back(char16_t(static_cast<unsigned char>(b)));
        std::vector<char>().swap(m_bytes);
        m_narrow = false;
    }
    if (m_narrow) {
        for (QChar c : text)
            m_bytes.push_back(char(fold(c.unicode())));
        m_bytes.push_back(0);
        m_starts.push_back(quint32(m_bytes.size()));
    } else {
        for (QChar c : text)
            m_chars.push_back(fold(c.unicode()));
        m_chars.push_back(0);
        m_starts.push_back(quint32(m_chars.size()));
    }
    m_keys.push_back(key);
    m_dead.push_back(false);
}

qsizetype TextColumnIndex::rowOf(int key) const
{
    // The binary search is why append() needs ascending keys.
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    return it != m_keys.end() && *it == key ? it - m_keys.begin() : -1;
}

void TextColumnIndex::markDead(int key)
{
    const qsizetype row = rowOf(key);
    // The check on m_dead counts a row once however often its key is changed, which keeps
    // rowCount() right.
    if (row >= 0 && !m_dead[size_t(row)]) {
        m_dead[size_t(row)] = true;
        ++m_deadCount;
    }
}

void TextColumnIndex::set(int key, QStringView text)
{
    // A key that was never appended has no row to mark and simply lives in m_changed, so new rows
    // need not fit the key order.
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
    // The buffer yields ascending keys, but the changed rows follow in hash order.
    std::sort(keys.begin(), keys.end());
    return QList<int>(keys.begin(), keys.end());
}

void TextColumnIndex::findInto(QStringView pattern, std::vector<int>* keys) const
{
    const QString p = folded(pattern);
    if (p.isEmpty()) {
        for (size_t row = 0; row < m_keys.size(); ++row)
            if (!m_dead[row])
                keys->push_back(m_keys[row]);
    } else if (m_narrow) {
        // A pattern with a character above 0xFF cannot occur in a one-byte buffer. The changed
        // rows are still searched below, as they may hold such characters.
        if (fitsBytes(p))
            scanNarrow(p, keys);
    } else {
        scanWide(p, keys);
    }
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        if (p.isEmpty() || it.value().contains(p))
            keys->push_back(it.key());
}

void TextColumnIndex::scanNarrow(const QString& pattern, std::vector<int>* keys) const
{
    std::string needle;
    for (QChar c : pattern)
        needle.push_back(char(c.unicode()));
    const char* base = m_bytes.data();
    const size_t size = m_bytes.size();
    size_t pos = 0;
    size_t row = 0;
    while (pos < size) {
        const void* hit = memmem(base + pos, size - pos, needle.data(), needle.size());
        if (!hit)
            break;
        const size_t at = size_t(static_cast<const char*>(hit) - base);
        // The row is the last one starting at or before the hit: with starts 0, 3, 7 a hit at 4
        // gives upper_bound index 2, so row 1. Hits only move forward, so the search begins at the
        // previous row.
        row = size_t(std::upper_bound(m_starts.begin() + row, m_starts.end(), quint32(at)) -
                     m_starts.begin()) -
              1;
        if (!m_dead[row])
            keys->push_back(m_keys[row]);
        // Going on at the next row reports a key once even if its text holds the pattern several
        // times.
        pos = m_starts[row + 1];
    }
}

void TextColumnIndex::scanWide(const QString& pattern, std::vector<int>* keys) const
{
    // memchr finds the low byte of the first character at memory speed; a
    // hit at an even byte whose high byte also fits starts a comparison.
    const char* base = reinterpret_cast<const char*>(m_chars.data());
    const size_t bytes = m_chars.size() * 2;
    const char16_t first = pattern.at(0).unicode();
    // For a first character 0x4E2D the scan looks for 0x2D and then wants 0x4E beside it, so a
    // plain hyphen, 0x002D, is passed over. This relies on the low byte lying first in memory.
    const unsigned char low = first & 0xFF, high = first >> 8;
    const char16_t* rest = reinterpret_cast<const char16_t*>(pattern.utf16()) + 1;
    const size_t restLength = size_t(pattern.size() - 1);
    size_t from = 0;
    size_t row = 0;
    while (from < bytes) {
        const void* hit = std::memchr(base + from, low, bytes - from);
        if (!hit)
            break;
        const size_t at = size_t(static_cast<const char*>(hit) - base);
        // The odd test comes first, so base[at + 1] is read only for an even position, where it is
        // still inside the buffer.
        if ((at & 1) != 0 || static_cast<unsigned char>(base[at + 1]) != high) {
            from = at + 1;
            continue;
        }
        const size_t index = at / 2;
        // The length check keeps memcmp from reading past the buffer when the first character
        // matches near its end.
        if (index + 1 + restLength > m_chars.size() ||
            std::memcmp(m_chars.data() + index + 1, rest, restLength * 2) != 0) {
            from = at + 2;
            continue;
        }
        row = size_t(std::upper_bound(m_starts.begin() + row, m_starts.end(), quint32(index)) -
                     m_starts.begin()) -
              1;
        if (!m_dead[row])
            keys->push_back(m_keys[row]);
        // m_starts counts characters while `from` counts bytes, hence the doubling.
        from = size_t(m_starts[row + 1]) * 2;
    }
}

size_t TextColumnIndex::bytes() const
{
    // Counts the capacity of the vectors, with m_dead at one bit a row; the texts in m_changed are
    // left out.
    return m_bytes.capacity() + m_chars.capacity() * 2 + m_starts.capacity() * 4 +
           m_keys.capacity() * 4 + m_dead.capacity() / 8;
}

bool TextColumnIndex::readFrom(const QString& table, const QString& column, TextColumnIndex* into,
                               QString* error)
{
    const QString sql = QStringLiteral("SELECT FID, %1 FROM %2 ORDER BY FID").arg(column, table);
    const QSqlDatabase db = Database::SharedConnection();
    if (SqliteRowReader::canRead(db)) {
        SqliteRowReader reader(db);
        CellStore cells;
        cells.restart(2);
        // The rows are read completely before the first append, so a failure here leaves *into as
        // it was.
        if (!reader.prepare(sql, {}, error) || !reader.readAll(cells, error))
            return false;
        for (int r = 0; r < cells.rowCount(); ++r)
            into->append(cells.text(r, 0).toInt(), cells.text(r, 1));
        return true;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, sql, {}, error))
        return false;
    while (q.next())
        into->append(q.value(0).toInt(), q.value(1).toString());
    return true;
}
