/*
 * Shows a long list from its keys alone, fetching texts a page at a time when a cell is first
 * asked for. Texts are stored by key and not by position, so sorting, inserting and extending only
 * change the list of keys. Rows written here take precedence over rows read from the source and
 * are not dropped when the read rows are cleared.
 */
#include "3-components/KeyedGridRows.h"

#include <algorithm>

namespace {
// Shared by the whole process; LongListsFrom changes it and puts it back.
int readWholeUpToRows = 2000;
} // namespace

int GridRowSource::readWholeUpTo()
{
    return readWholeUpToRows;
}

// Remembers the value it replaces, so nested instances must end in reverse order of creation.
LongListsFrom::LongListsFrom(int rows) : m_previous(readWholeUpToRows)
{
    readWholeUpToRows = rows;
}

LongListsFrom::~LongListsFrom()
{
    readWholeUpToRows = m_previous;
}

KeyedGridRows::KeyedGridRows(const GridRowSource& source, const QList<QStringList>& firstRows)
    : m_source(source), m_columns(int(source.captions.size())), m_keys(source.keys)
{
    for (qsizetype i = 0; i < firstRows.size() && i < m_keys.size(); ++i)
        m_readRows.insert(m_keys.at(i), firstRows.at(i));
}

QStringView KeyedGridRows::cell(int row, int column) const
{
    const QStringList& texts = this->row(row);
    return column < texts.size() ? QStringView(texts.at(column)) : QStringView();
}

const QStringList& KeyedGridRows::row(int index) const
{
    static const QStringList none;
    if (index < 0 || index >= m_keys.size())
        return none;
    const int key = m_keys.at(index);
    if (const auto written = m_writtenRows.constFind(key); written != m_writtenRows.cend())
        return *written;
    if (const auto read = m_readRows.constFind(key); read != m_readRows.cend())
        return *read;
    // The whole page around the row, less what is already known.
    const int first = index / kPageRows * kPageRows;
    // Row 450 reads rows 400 to 599; the last page may be shorter.
    const int last = std::min(int(m_keys.size()), first + kPageRows);
    QList<int> wanted;
    for (int i = first; i < last; ++i) {
        const int k = m_keys.at(i);
        if (!m_readRows.contains(k) && !m_writtenRows.contains(k))
            wanted.append(k);
    }
    // Drops all read rows at once when the page would pass the limit, which ends references handed
    // out earlier. The requested key is in wanted, so it is stored again below.
    if (m_readRows.size() + wanted.size() > kKeptRows)
        m_readRows.clear();
    QList<QStringList> rows;
    QString error;
    if (!m_source.fetch || !m_source.fetch(wanted, &rows, &error))
        rows.clear();
    // A page that cannot be read shows empty rows rather than asking again
    // for every cell painted.
    for (qsizetype i = 0; i < wanted.size(); ++i)
        m_readRows.insert(wanted.at(i), rows.value(i, QStringList(m_columns)));
    return m_readRows.find(key).value();
}

void KeyedGridRows::setTexts(int index, int firstColumn, const QStringList& texts)
{
    const int key = m_keys.at(index);
    QStringList shown = row(index);
    // A row whose key is no longer stored may come back empty, so it is widened before cells are
    // assigned.
    shown.resize(std::max(int(shown.size()), m_columns));
    for (int i = 0; i < texts.size() && firstColumn + i < m_columns; ++i)
        shown[firstColumn + i] = texts.at(i);
    m_writtenRows.insert(key, shown);
}

void KeyedGridRows::insertEmpty(int index, int count)
{
    for (int i = 0; i < count; ++i) {
        // Rows added here get keys -1, -2 and so on, which sortedOrder takes as unknown to the
        // database.
        m_writtenRows.insert(m_nextLocalKey, QStringList(m_columns));
        m_keys.insert(index + i, m_nextLocalKey--);
    }
}

void KeyedGridRows::remove(int index, int count)
{
    for (int i = 0; i < count; ++i)
        m_writtenRows.remove(m_keys.takeAt(index));
}

std::vector<int> KeyedGridRows::sortedOrder(int column, Qt::SortOrder order)
{
    QList<int> all;
    QString error;
    // Columns count from 0 here and from 1 in the source.
    if (!m_source.sortedKeys || !m_source.sortedKeys(column + 1, order, &all, &error))
        return {};
    // Keep only the keys this list shows (a filtered list shows some); rows
    // the database does not order (added here) stay at the end.
    int maxKey = 0;
    for (int k : all)
        maxKey = std::max(maxKey, k);
    // With keys 7, 3, -1 shown and 3, 5, 7 from the database, key 3 gives row 1, 5 is skipped, 7
    // gives row 0 and the added row 2 follows: 1, 0, 2. This relies on each key being shown once.
    std::vector<int> rowOf(size_t(maxKey) + 1, 0); // a shown key's row + 1; negated once placed
    for (int r = 0; r < m_keys.size(); ++r)
        if (const int k = m_keys.at(r); k > 0 && k <= maxKey)
            rowOf[size_t(k)] = r + 1;
    std::vector<int> sorted;
    sorted.reserve(size_t(m_keys.size()));
    for (int k : all)
        if (k > 0 && rowOf[size_t(k)] > 0) {
            sorted.push_back(rowOf[size_t(k)] - 1);
            rowOf[size_t(k)] = -rowOf[size_t(k)];
        }
    for (int r = 0; r < m_keys.size(); ++r)
        if (const int k = m_keys.at(r); k <= 0 || k > maxKey || rowOf[size_t(k)] > 0)
            sorted.push_back(r);
    return sorted;
}

void KeyedGridRows::reorder(const std::vector<int>& order)
{
    QList<int> keys;
    keys.reserve(qsizetype(order.size()));
    for (int r : order)
        keys.append(m_keys.at(r));
    m_keys = keys;
}

bool KeyedGridRows::leadsTo(const QList<int>& keys) const
{
    // The size is tested first, since std::equal reads as many entries from keys as the list has.
    return keys.size() >= m_keys.size() && std::equal(m_keys.begin(), m_keys.end(), keys.begin());
}

void KeyedGridRows::extendTo(const QList<int>& keys)
{
    m_keys = keys; // shared with the caller's list, not copied
}
