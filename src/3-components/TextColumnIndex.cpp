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

// A 0 ends a text: LIKE reads the value as such a string, and here the 0
// after each row is where it ends.
QStringView toFirstNul(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.first(nul);
}

} // namespace

TextColumnIndex::TextColumnIndex() : m_keys(std::make_shared<Keys>()) {}

void TextColumnIndex::shareKeys(const QList<TextColumnIndex*>& columns)
{
    for (TextColumnIndex* column : columns)
        if (column != columns.first() && column->m_rows == 0)
            column->m_keys = columns.first()->m_keys;
}

void TextColumnIndex::becomeWide()
{
    // The first wide text: the column is kept two bytes a character.
    char16_t* out = m_chars.grow(m_bytes.size());
    for (char b : m_bytes)
        *out++ = char16_t(static_cast<unsigned char>(b));
    m_bytes.release();
    m_narrow = false;
}

// A row whose text begins at `start` has been written: its key, and a mark
// when it begins a stretch of rows.
void TextColumnIndex::appendKey(int key, size_t start)
{
    if (m_rows % kMarkRows == 0)
        m_marks.push_back(quint32(start));
    const size_t offset = start - m_marks[m_marks.size() - 1];
    m_offsets.push_back(offset < kFar ? quint16(offset) : kFar);
    if (m_keys->size() > m_rows) {
        // A column read beside this one has the row already: the same key
        // is shared, another one makes the keys this column's own.
        if ((*m_keys)[m_rows] != key) {
            auto own = std::make_shared<Keys>();
            if (m_rows > 0)
                std::memcpy(own->grow(m_rows), m_keys->data(), m_rows * sizeof(int));
            own->push_back(key);
            m_keys = std::move(own);
        }
    } else {
        m_keys->push_back(key);
    }
    ++m_rows;
    if (!m_dead.empty())
        m_dead.push_back(false);
}

void TextColumnIndex::append(int key, QStringView whole)
{
    // Folded while copied: no string is made for a row.
    const QStringView text = toFirstNul(whole);
    if (m_narrow && !fitsBytes(text))
        becomeWide();
    const size_t start = textSize();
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
    } else {
        char16_t* out = m_chars.grow(length + 1);
        if (length > 0)
            std::memcpy(out, units, length * sizeof(char16_t));
        appendWide(out, length);
    }
    appendKey(key, start);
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
}

void TextColumnIndex::appendUtf8(int key, const char* utf8, size_t length)
{
    if (const void* nul = std::memchr(utf8, 0, length))
        length = size_t(static_cast<const char*>(nul) - utf8);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    const size_t start = textSize();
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
    appendKey(key, start);
}

qsizetype TextColumnIndex::rowOf(int key) const
{
    const size_t row = firstRowFrom(key);
    return row < m_rows && keyData()[row] == key ? qsizetype(row) : -1;
}

// The first row whose key is `key` or more (m_rows when none).
size_t TextColumnIndex::firstRowFrom(int key) const
{
    return size_t(std::lower_bound(keyData(), keyData() + m_rows, key) - keyData());
}

// Where the row holding `position` ends (its 0).
size_t TextColumnIndex::endOf(size_t position) const
{
    if (m_narrow)
        return size_t(static_cast<const char*>(
                          std::memchr(m_bytes.data() + position, 0, m_bytes.size() - position)) -
                      m_bytes.data());
    const char16_t* at = m_chars.data() + position;
    while (*at != 0)
        ++at;
    return size_t(at - m_chars.data());
}

size_t TextColumnIndex::rowStart(size_t row) const
{
    if (row >= m_rows)
        return textSize();
    const size_t mark = m_marks[row / kMarkRows];
    if (m_offsets[row] != kFar)
        return mark + m_offsets[row];
    // Far from the mark: from the last row before it that is not.
    size_t known = row;
    while (m_offsets[known] == kFar)
        --known; // a mark's own row is 0 from it
    size_t position = mark + m_offsets[known];
    for (; known < row; ++known)
        position = endOf(position) + 1;
    return position;
}

namespace {
template <typename Unit> size_t countEnds(const Unit* from, const Unit* to)
{
    size_t ends = 0;
    for (; from < to; ++from)
        ends += *from == 0;
    return ends;
}
} // namespace

// The row holding `position`, at or after row `fromRow`: the last mark at or
// before the position (galloping from fromRow's: matches come in order,
// often close), then the rows' distances from it.
size_t TextColumnIndex::rowAt(size_t position, size_t fromRow) const
{
    const size_t marks = m_marks.size();
    size_t mark = fromRow / kMarkRows;
    if (mark + 1 < marks && m_marks[mark + 1] <= position) {
        size_t low = mark + 1, step = 1, high = low + 1;
        while (high < marks && m_marks[high] <= position) {
            low = high;
            step *= 2;
            high = low + step;
        }
        high = std::min(high, marks);
        mark = size_t(std::upper_bound(m_marks.begin() + low, m_marks.begin() + high,
                                       quint32(position)) -
                      m_marks.begin()) -
               1;
    }
    const size_t first = mark * kMarkRows;
    const size_t last = std::min(first + kMarkRows, m_rows);
    const quint16* offsets = m_offsets.data();
    const size_t distance = position - m_marks[mark];
    if (distance < kFar) {
        // Step by step (kFar rows begin further on): often the next row.
        size_t row = fromRow / kMarkRows == mark ? fromRow : first;
        while (row + 1 < last && offsets[row + 1] <= distance)
            ++row;
        return row;
    }
    size_t known = last - 1;
    while (offsets[known] == kFar)
        --known;
    const size_t from = m_marks[mark] + offsets[known];
    return known + (m_narrow ? countEnds(m_bytes.data() + from, m_bytes.data() + position)
                             : countEnds(m_chars.data() + from, m_chars.data() + position));
}

void TextColumnIndex::markDead(int key)
{
    const qsizetype row = rowOf(key);
    if (row < 0)
        return;
    if (m_dead.empty())
        m_dead.resize(m_rows, false);
    if (!m_dead[size_t(row)]) {
        m_dead[size_t(row)] = true;
        ++m_deadCount;
    }
}

void TextColumnIndex::set(int key, QStringView text)
{
    markDead(key);
    m_changed.insert(key, folded(toFirstNul(text)));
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
    if (m_deadCount == 0 || !m_dead[row])
        keys->push_back(keyData()[row]);
}

void TextColumnIndex::findInto(QStringView pattern, std::vector<int>* keys) const
{
    findInto(pattern, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), keys);
}

void TextColumnIndex::findInto(QStringView pattern, int from, int to, std::vector<int>* keys) const
{
    const QString p = folded(pattern);
    const size_t firstRow = firstRowFrom(from);
    const size_t endRow = size_t(std::upper_bound(keyData(), keyData() + m_rows, to) - keyData());
    if (firstRow >= endRow) {
        // No row read in the range; only rows set since can match.
    } else if (p.isEmpty()) {
        keys->reserve(keys->size() + (endRow - firstRow));
        if (m_deadCount == 0) // every row: the keys as they are
            keys->insert(keys->end(), keyData() + firstRow, keyData() + endRow);
        else
            for (size_t row = firstRow; row < endRow; ++row)
                keep(row, keys);
    } else if (mayHold(p)) {
        const auto* wanted = reinterpret_cast<const char16_t*>(p.utf16());
        if (!m_narrow) {
            scan(m_chars.data(), wanted, size_t(p.size()), firstRow, endRow, keys);
        } else if (fitsBytes(p)) {
            std::string needle;
            for (QChar c : p)
                needle.push_back(char(c.unicode()));
            scan(m_bytes.data(), needle.data(), needle.size(), firstRow, endRow, keys);
        }
    }
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        if (it.key() >= from && it.key() <= to && (p.isEmpty() || it.value().contains(p)))
            keys->push_back(it.key());
}

int TextColumnIndex::firstKey() const
{
    int first = m_rows > 0 ? keyData()[0] : std::numeric_limits<int>::max();
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        first = std::min(first, it.key());
    return first == std::numeric_limits<int>::max() ? 0 : first;
}

int TextColumnIndex::lastKey() const
{
    int last = m_rows > 0 ? keyData()[m_rows - 1] : std::numeric_limits<int>::min();
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        last = std::max(last, it.key());
    return last == std::numeric_limits<int>::min() ? -1 : last;
}

// The rows from firstRow up to endRow are one stretch of the column: the
// scan ends where the last of them ends (no match spans the 0 after a row).
template <typename Unit>
void TextColumnIndex::scan(const Unit* text, const Unit* wanted, size_t length, size_t firstRow,
                           size_t endRow, std::vector<int>* keys) const
{
    const size_t size = rowStart(endRow);
    const quint32* marks = m_marks.data();
    const quint16* offsets = m_offsets.data();
    const int* rowKeys = keyData();
    size_t row = firstRow;
    for (size_t pos = rowStart(firstRow);;) {
        const size_t at = SubstringScan::find(text, size, pos, wanted, length);
        if (at >= size)
            break;
        // The match's row: in a scan finding many, most often in the last
        // one's stretch of rows (by hand here, rowAt otherwise).
        const size_t mark = row / kMarkRows;
        const size_t distance = at - marks[mark];
        if (distance < kFar && (mark + 1 >= m_marks.size() || at < marks[mark + 1])) {
            const size_t last = std::min((mark + 1) * kMarkRows, m_rows);
            while (row + 1 < last && offsets[row + 1] <= distance)
                ++row;
        } else {
            row = rowAt(at, row);
        }
        if (m_deadCount == 0 || !m_dead[row])
            keys->push_back(rowKeys[row]);
        // One hit is enough for a row: on from the next one's start.
        const size_t next = row + 1;
        if (next < m_rows && next % kMarkRows != 0 && offsets[next] != kFar)
            pos = marks[row / kMarkRows] + offsets[next];
        else
            pos = rowStart(next);
    }
}

size_t TextColumnIndex::bytes() const
{
    const size_t keyBytes = m_keys->capacity() * sizeof(int) / size_t(m_keys.use_count());
    return m_bytes.capacity() + m_chars.capacity() * 2 + m_marks.capacity() * 4 +
           m_offsets.capacity() * 2 + keyBytes + m_dead.capacity() / 8 + m_present.size() * 8;
}

void TextColumnIndex::squeeze()
{
    m_bytes.squeeze();
    m_chars.squeeze();
    m_marks.squeeze();
    m_offsets.squeeze();
    m_keys->squeeze();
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
    TextColumnIndex::shareKeys(into);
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
        if (rows < slice) {
            for (TextColumnIndex* column : into)
                column->squeeze();
            return true;
        }
    }
}

bool TextColumnIndex::readColumnsFrom(const QString& table, const QStringList& columns,
                                      const QList<TextColumnIndex*>& into, QString* error)
{
    const QString sql = QStringLiteral("SELECT FID, %1 FROM %2 ORDER BY FID")
                            .arg(columns.join(QStringLiteral(", ")), table);
    const QSqlDatabase db = Database::SharedConnection();
    const int count = int(std::min(columns.size(), into.size()));
    shareKeys(into);
    const auto squeezed = [&into](bool read) {
        for (TextColumnIndex* column : into)
            column->squeeze();
        return read;
    };
    if (SqliteRowReader::canRead(db)) {
        // Straight from the statement: the key as an integer, the texts as
        // the UTF-8 bytes the file holds (a Null reads as an empty text).
        SqliteRowReader reader(db);
        if (!reader.prepare(sql, {}, error))
            return false;
        return squeezed(reader.stepRows(
            [&](sqlite3_stmt* row) {
                const int key = sqlite3_column_int(row, 0);
                for (int c = 0; c < count; ++c) {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(row, c + 1));
                    into[c]->appendUtf8(key, text ? text : "",
                                        size_t(sqlite3_column_bytes(row, c + 1)));
                }
            },
            error));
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
    return squeezed(true);
}
