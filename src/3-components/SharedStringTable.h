#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

class BiffStream;

// The workbook's shared string table: every distinct cell text once, cells
// refer to it by index. Each distinct text is copied: a long list's cells
// are read a page at a time and let go (KeyedGridRows), so a view of them
// would not outlive the table.
class SharedStringTable
{
public:
    // Room for this many texts without growing the index on the way.
    void reserve(qsizetype texts);
    quint32 add(QStringView text);

    quint32 uniqueCount() const { return quint32(m_strings.size()); }
    quint32 totalCount() const { return m_total; }

    // SST with as many CONTINUE records as the texts need, then EXTSST. A
    // text split between records goes on after a repeated option-flags byte,
    // and never between the two halves of a surrogate pair, so that every
    // record holds whole characters.
    void write(BiffStream& out) const;

private:
    QHash<QStringView, quint32> m_index; // views of m_strings
    std::vector<QString> m_strings;
    quint32 m_total = 0;
};
