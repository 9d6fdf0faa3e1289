#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// One text column of a table held in memory for contains-searches: a LIKE
// '%text%' reads the whole table file on every keystroke, a scan of the
// column's characters in memory takes a few milliseconds for a million rows.
// Matching is that of such a LIKE with %, _ and \ escaped: the text occurs
// anywhere, ASCII letters compare without case, other characters exactly,
// and a Null or empty value never holds a non-empty text.
class TextColumnIndex
{
public:
    // Reads FID and one column of a table on the shared connection, in FID
    // order (the native SQLite reader where it can, else Qt's driver).
    static bool readFrom(const QString& table, const QString& column, TextColumnIndex* into,
                         QString* error);
    // The same for several columns in one pass over the table: into[i]
    // receives columns[i]. A table read whole costs about the same for one
    // column as for several.
    static bool readColumnsFrom(const QString& table, const QStringList& columns,
                                const QList<TextColumnIndex*>& into, QString* error);

    // The same on a connection of the caller's, in slices of `slice` rows by
    // FID, each its own statement (and read transaction), until *stop is
    // set (false then, *error empty). For a reading thread of its own.
    static bool readColumnsInSlices(const QSqlDatabase& db, const QString& table,
                                    const QStringList& columns, const QList<TextColumnIndex*>& into,
                                    int slice, const std::atomic<bool>* stop, QString* error);

    TextColumnIndex();

    // Columns about to be read together from one table (each empty): they
    // keep one array of keys (4 bytes a row) while their keys agree; a column
    // given another key than the others then takes a copy of its own.
    static void shareKeys(const QList<TextColumnIndex*>& columns);

    // Appends a row as read from the table; keys must ascend.
    void append(int key, QStringView text);
    // The same from the UTF-8 bytes the database holds.
    void appendUtf8(int key, const char* utf8, size_t length);
    // A row stored or changed after the index was read, or one removed.
    void set(int key, QStringView text);
    void remove(int key);

    // The keys, ascending, of the rows whose text contains `pattern`; every
    // row for an empty pattern.
    QList<int> find(QStringView pattern) const;
    // The keys of the rows whose text contains `pattern`, added to *keys
    // (ascending unless rows were set after reading).
    void findInto(QStringView pattern, std::vector<int>* keys) const;
    // The same for the rows with keys from `from` up to `to` only (both
    // included): a search that wants the first matches reads a block of
    // rows at a time and stops when it has them.
    void findInto(QStringView pattern, int from, int to, std::vector<int>* keys) const;
    // The lowest and the highest key held (0 and -1 when none).
    int firstKey() const;
    int lastKey() const;

    int rowCount() const { return int(m_rows) - m_deadCount + int(m_changed.size()); }
    // Bytes held, for the benchmarks (keys shared by several columns count
    // their share in each).
    size_t bytes() const;
    // Gives back the room kept for rows to come (after reading).
    void squeeze();

private:
    // A growing array of plain values that moves with realloc (the pages of
    // a large block are remapped, not copied) and leaves new room unwritten:
    // reading a column of a million rows neither copies nor clears it.
    template <typename T> class Buffer
    {
    public:
        Buffer() = default;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        ~Buffer() { std::free(m_data); }
        // Room for n more values at the end, unwritten; returns where it starts.
        T* grow(size_t n)
        {
            if (m_size + n > m_capacity) {
                m_capacity = std::max(m_size + n, m_capacity * 2 + 1024);
                m_data = static_cast<T*>(std::realloc(m_data, m_capacity * sizeof(T)));
                if (!m_data)
                    throw std::bad_alloc();
            }
            T* at = m_data + m_size;
            m_size += n;
            return at;
        }
        void push_back(T value) { *grow(1) = value; }
        void shrinkTo(size_t size) { m_size = size; }
        void squeeze()
        {
            if (m_size == 0) {
                release();
            } else if (m_capacity > m_size) {
                if (T* data = static_cast<T*>(std::realloc(m_data, m_size * sizeof(T)))) {
                    m_data = data;
                    m_capacity = m_size;
                }
            }
        }
        void release()
        {
            std::free(m_data);
            m_data = nullptr;
            m_size = m_capacity = 0;
        }
        size_t size() const { return m_size; }
        size_t capacity() const { return m_capacity; }
        T* data() { return m_data; }
        const T* data() const { return m_data; }
        const T& operator[](size_t i) const { return m_data[i]; }
        const T* begin() const { return m_data; }
        const T* end() const { return m_data + m_size; }

    private:
        T* m_data = nullptr;
        size_t m_size = 0;
        size_t m_capacity = 0;
    };

    using Keys = Buffer<int>;
    const int* keyData() const { return m_keys->data(); }
    qsizetype rowOf(int key) const;
    size_t firstRowFrom(int key) const;
    size_t textSize() const { return m_narrow ? m_bytes.size() : m_chars.size(); }
    size_t endOf(size_t position) const;
    size_t rowStart(size_t row) const;
    size_t rowAt(size_t position, size_t fromRow) const;
    bool mayHold(QStringView pattern) const;
    template <typename Unit>
    void scan(const Unit* text, const Unit* wanted, size_t length, size_t firstRow, size_t endRow,
              std::vector<int>* keys) const;
    void keep(size_t row, std::vector<int>* keys) const;
    void markDead(int key);
    void becomeWide();
    void appendWide(const char16_t* folded, size_t length);
    void appendKey(int key, size_t start);

    // Rows in key order, each text followed by a 0 (the row's end: a 0 in a
    // text ends it, as it does for LIKE) so that no match spans two rows;
    // ASCII letters are kept in lower case. While every character fits in a
    // byte the texts are kept one byte a character.
    bool m_narrow = true;
    Buffer<char> m_bytes;
    Buffer<char16_t> m_chars;
    size_t m_rows = 0;
    // Where the rows start: every kMarkRows-th row's position, and each
    // row's distance from the last of those in 16 bits (half of a 32-bit
    // start a row); kFar for a row further than that, found by the 0s.
    static constexpr size_t kMarkRows = 16;
    static constexpr quint16 kFar = 0xFFFF;
    Buffer<quint32> m_marks;
    Buffer<quint16> m_offsets;
    // The rows' keys: the first m_rows of an array other columns read with
    // this one may share (they only ever append to it).
    std::shared_ptr<Keys> m_keys;
    std::vector<bool> m_dead; // empty while no row is dead
    int m_deadCount = 0;
    // Which characters occur in the rows read (one bit per UTF-16 unit): a
    // pattern with a character the column never holds needs no scan.
    std::vector<std::uint64_t> m_present = std::vector<std::uint64_t>(1024, 0);
    // Rows set after reading, folded, by key.
    QHash<int, QString> m_changed;
};
