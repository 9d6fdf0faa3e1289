#pragma once

#include <QHash>
#include <QStringView>
#include <vector>

class BiffStream;

// The workbook's shared string table: every distinct cell text once, cells
// refer to it by index. The texts are held as views: what they look at must
// outlive the table.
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
    QHash<QStringView, quint32> m_index;
    std::vector<QStringView> m_strings;
    quint32 m_total = 0;
};
