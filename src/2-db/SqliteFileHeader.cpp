#include "2-db/SqliteFileHeader.h"

#include <QFile>

namespace SqliteFileHeader {

namespace {
quint32 bigEndian(const QByteArray& bytes, int at, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}
} // namespace

QString problem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return QStringLiteral("file is not a database");
    // The page size: a power of two from 512 to 32768, or 1 for 65536.
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("database disk image is malformed (page size %1)").arg(pageSize);
    // The page count is trusted only when the version it was written for is
    // the file's change counter (else an old program wrote the file last).
    const quint32 pages = bigEndian(header, 28, 4);
    const bool countValid = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (countValid && file.size() < qint64(pages) * pageSize)
        return QStringLiteral("database disk image is malformed (%1 of %2 bytes)")
            .arg(file.size())
            .arg(qint64(pages) * pageSize);
    return QString();
}

} // namespace SqliteFileHeader
