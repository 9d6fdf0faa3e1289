#pragma once

// One line per measured figure, in a form bench/run_all.sh gathers into the
// results table:
//   RESULT|figure|target|measured|ratio to its baseline (or -)|PASS or FALL SHORT
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchReport {

inline void line(const QString& figure, const QString& target, const QString& measured,
                 const QString& ratio, bool pass)
{
    std::printf("RESULT|%s|%s|%s|%s|%s\n", qPrintable(figure), qPrintable(target),
                qPrintable(measured), qPrintable(ratio.isEmpty() ? QStringLiteral("-") : ratio),
                pass ? "PASS" : "FALL SHORT");
    std::fflush(stdout);
}

// A time against an upper limit in milliseconds.
inline void timeAtMost(const QString& figure, double ms, double limitMs)
{
    line(figure, QStringLiteral("≤ %1 ms").arg(limitMs), QStringLiteral("%1 ms").arg(ms, 0, 'f', 1),
         QString(), ms <= limitMs);
}

// A memory figure against an upper limit in megabytes.
inline void memoryAtMost(const QString& figure, double mb, double limitMb)
{
    line(figure, QStringLiteral("≤ %1 MB").arg(limitMb), QStringLiteral("%1 MB").arg(mb, 0, 'f', 1),
         QString(), mb <= limitMb);
}

// The times of several runs, reported as their median with min and max.
struct Spread
{
    std::vector<double> values;
    double median() const
    {
        auto v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? -1 : v[v.size() / 2];
    }
    QString text() const
    {
        if (values.empty())
            return QStringLiteral("no figure");
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return QStringLiteral("median %1 ms (min %2, max %3)")
            .arg(median(), 0, 'f', 1)
            .arg(*low, 0, 'f', 1)
            .arg(*high, 0, 'f', 1);
    }
};

// Peak resident memory of this process in megabytes (VmHWM).
inline double peakMemoryMb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb / 1024.0;
}

} // namespace BenchReport
