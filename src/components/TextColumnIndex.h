#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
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

    // Appends a row as read from the table; keys must ascend.
    void append(int key, QStringView text);
    // A row stored or changed after the index was read, or one removed.
    void set(int key, QStringView text);
    void remove(int key);

    // The keys, ascending, of the rows whose text contains `pattern`; every
    // row for an empty pattern.
    QList<int> find(QStringView pattern) const;
    // The keys of the rows whose text contains `pattern`, added to *keys.
    void findInto(QStringView pattern, std::vector<int>* keys) const;

    int rowCount() const { return int(m_keys.size()) - m_deadCount + int(m_changed.size()); }
    // Bytes held, for the benchmarks.
    size_t bytes() const;

private:
    qsizetype rowOf(int key) const;
    void scanWide(const QString& pattern, std::vector<int>* keys) const;
    void scanNarrow(const QString& pattern, std::vector<int>* keys) const;
    void markDead(int key);

    // Rows in key order, each text followed by a 0 so that no match spans two
    // rows; ASCII letters are kept in lower case. While every character fits
    // in a byte the texts are kept one byte a character.
    bool m_narrow = true;
    std::vector<char> m_bytes;
    std::vector<char16_t> m_chars;
    std::vector<quint32> m_starts{0}; // row i from m_starts[i]; one more at the end
    std::vector<int> m_keys;
    std::vector<bool> m_dead;
    int m_deadCount = 0;
    // Rows set after reading, folded, by key.
    QHash<int, QString> m_changed;
};
