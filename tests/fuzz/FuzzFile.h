#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The readers of workbooks open a file by its name: each input is written to
// one file of this process, named with the extension the reader goes by.
inline QString fuzzFile(const uint8_t* data, size_t size, const char* extension)
{
    static const QString path = QStringLiteral("/tmp/qel-fuzz-%1.%2")
                                    .arg(qint64(::getpid()))
                                    .arg(QString::fromLatin1(extension));
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

template <typename Table> inline void checkTable(const Table& t)
{
    for (auto it = t.refused.cbegin(); it != t.refused.cend(); ++it)
        if (it.key() < 0 || it.key() >= t.rows.size())
            __builtin_trap();
    if (t.rows.size() != t.lines.size() || (!t.ok() && !t.rows.isEmpty()))
        __builtin_trap();
    for (const auto& row : t.rows)
        if (row.size() > 256)
            __builtin_trap();
}
