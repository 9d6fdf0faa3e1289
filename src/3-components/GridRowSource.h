#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A list too long to read whole: the keys of its rows in the order shown, and
// how to read rows by key and how the database orders every key by a column.
struct GridRowSource
{
    QStringList captions;
    QList<int> keys;
    // The rows of `keys`, every column's text, in the order of `keys` (a key
    // no longer stored gives an empty row).
    std::function<bool(const QList<int>& keys, QList<QStringList>* rows, QString* error)> fetch;
    // Every stored key ordered by `column` (from 1), equal values by key.
    std::function<bool(int column, Qt::SortOrder order, QList<int>* keys, QString* error)>
        sortedKeys;

    // Up to this many rows (2,000) a source is read at once and kept in
    // memory; a longer one is read by key as it is shown.
    static int readWholeUpTo();
};

// Lists read by key from a smaller length while it lives: tests of long
// lists put one in place, as they put the platform backends.
class LongListsFrom
{
public:
    explicit LongListsFrom(int rows);
    ~LongListsFrom();
    LongListsFrom(const LongListsFrom&) = delete;
    LongListsFrom& operator=(const LongListsFrom&) = delete;

private:
    int m_previous;
};
