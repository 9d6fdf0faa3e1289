/*
 * Rows are computed from their index alone, so a benchmark can ask for them one at a time without
 * holding the whole set. The captions and the values of a row are matched by position only: a
 * column added to or moved in one must be changed in the other. The peak memory reading serves the
 * same benchmarks.
 */
#pragma once

// Address-book-like rows for the benchmarks: Chinese and Latin text mixed,
// nearly every text distinct, the same rows on every run.
#include <QString>
#include <QStringList>
#include <sys/resource.h>

namespace SampleRows {

inline const QStringList& captions()
{
    static const QStringList c{"收信人编号",     "收信人姓名", "收信人助记码", "收信人称呼",
                               "收信人单位名称", "单位助记码", "收信人地址",   "联系电话",
                               "邮政编码",       "FID"};
    return c;
}

inline QStringList row(int i)
{
    static const QStringList surnames{"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
    static const QStringList given{"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",
                                   "洋", "艳", "勇", "军", "杰", "娟", "涛"};
    static const QStringList cities{"北京市", "上海市", "广州市", "深圳市", "厦门市", "杭州市"};
    static const QStringList corps{"科技有限公司", "贸易公司", "Software Ltd.", "进出口公司",
                                   "International Co."};
    // The multiplication spreads neighbouring indexes apart and wraps in 32 bits.
    quint32 h = quint32(i) * 2654435761u;
    const auto pick = [&h](const QStringList& l) {
        // Each pick advances h, so an added pick changes the later ones. The low eight bits are
        // dropped because in such a generator they repeat after short periods.
        h = h * 1103515245u + 12345u;
        return l.at(int((h >> 8) % quint32(l.size())));
    };
    const QString name = pick(surnames) + pick(given) + pick(given);
    // Row 1 has number 100001, code ZWL1, title 先生, postal code 361001 and FID 2.
    return {QString::number(100000 + i),
            name,
            QStringLiteral("ZWL%1").arg(i % 997),
            (i % 2) ? QStringLiteral("先生") : QStringLiteral("女士"),
            pick(cities) + pick(corps) + QString::number(i % 50),
            QStringLiteral("KJ%1").arg(i % 331),
            pick(cities) + QStringLiteral("中山路%1号 Room %2").arg(i % 900 + 1).arg(i % 37),
            QStringLiteral("0592-%1").arg(5000000 + i),
            QStringLiteral("%1").arg(361000 + i % 1000),
            QString::number(i + 1)};
}

// Peak resident memory of this process in MiB.
inline double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB.
    return usage.ru_maxrss / 1024.0;
}

} // namespace SampleRows
