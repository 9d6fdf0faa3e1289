/*
 * Publishes a finished PDF under its final name in step with a change the caller commits
 * elsewhere, using a hidden part file and one journal to survive a kill. The order is: construct,
 * write the pages to partPath(), call pagesWritten(), commit the caller's change, call publish().
 * Until publish() is called, a failure or the destructor removes part and journal; from then on
 * they are kept until the rename has succeeded. recover() reads a leftover journal and asks the
 * caller whether the rows are still queued to decide between finishing and removing.
 */
#include "6-envelope/PdfFileCommit.h"

#include "1-platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
std::function<void(PdfFileCommit::Step)>& stepHook()
{
    static std::function<void(PdfFileCommit::Step)> hook;
    return hook;
}

void reached(PdfFileCommit::Step step)
{
    if (stepHook())
        stepHook()(step);
}

// Flushes a file or folder to the disk; errno when it fails.
int syncPath(const QString& path, bool folder)
{
    // A folder can only be opened for reading; syncing it makes a rename inside it durable.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          folder ? O_RDONLY | O_DIRECTORY : O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is taken before close(), which could overwrite it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// Writes `bytes` under `path` whole or not at all, on disk when it returns.
int writeDurably(const QString& path, const QByteArray& bytes)
{
    // Writing beside the file and renaming over it means a reader finds the old journal or the new
    // one, not a half-written mix.
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return EACCES;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // A short write or failed flush is reported as ENOSPC, which the callers turn into the
    // disk-full message.
    int result = written ? 0 : ENOSPC;
    // flush() only hands the bytes to the system. They must reach the disk before the rename, or a
    // power cut could leave the name on an incomplete file.
    if (written && ::fsync(file.handle()) != 0)
        result = errno;
    file.close();
    if (result == 0 && ::rename(QFile::encodeName(temporary).constData(),
                                QFile::encodeName(path).constData()) != 0)
        result = errno;
    if (result != 0)
        QFile::remove(temporary);
    else
        syncPath(QFileInfo(path).absolutePath(), true);
    return result;
}

// A PDF writer ends its file with %%EOF; a file cut off by a full disk or a
// kill does not.
bool isCompletePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    // Only the last 32 bytes are read; trimming allows a line break behind the marker.
    file.seek(file.size() - qMin<qint64>(file.size(), 32));
    return file.readAll().trimmed().endsWith("%%EOF") && file.size() > 0;
}

bool diskFull(const QString& folder)
{
    const QStorageInfo storage(folder);
    // Less than 1 MiB free (1 << 20 is 1048576 bytes) counts as full, since a write can fail with
    // a little space left.
    return storage.isValid() && storage.bytesAvailable() < (1 << 20);
}

QByteArray journal(const QString& part, const QString& target, const QList<qint64>& rowIds)
{
    QJsonArray rows;
    for (qint64 id : rowIds)
        rows.append(id);
    return QJsonDocument(QJsonObject{{QStringLiteral("part"), part},
                                     {QStringLiteral("target"), target},
                                     {QStringLiteral("rows"), rows}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

void PdfFileCommit::setStepHook(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

QString PdfFileCommit::journalPath()
{
    return AppPaths::dataFolder() + QStringLiteral("batch-pdf.journal");
}

QString PdfFileCommit::diskFullMessage()
{
    return QStringLiteral("磁盘已满，PDF 文件没有保存，信封仍在批量打印队列中。"
                          "请腾出磁盘空间后再打印。");
}

PdfFileCommit::PdfFileCommit(const QString& target, const QList<qint64>& rowIds)
    : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    // The part lies in the target's own folder so that the later rename stays on one file system:
    // /out/a.pdf is written as /out/.a.pdf.part.
    m_part = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
    // A commit a killed run left is settled first: its journal is the one file.
    const int written = writeDurably(journalPath(), journal(m_part, m_target, rowIds));
    if (written != 0) {
        m_error = written == ENOSPC ? diskFullMessage()
                                    : QStringLiteral("数据文件夹不能写入，PDF 文件没有保存。");
        return;
    }
    // Set only once the journal is on disk; before that partPath() is empty and the destructor
    // touches no file.
    m_started = true;
    reached(Step::Started);
}

PdfFileCommit::~PdfFileCommit()
{
    if (m_started && !m_done)
        discard();
}

void PdfFileCommit::discard()
{
    // The part goes before the journal: a kill in between leaves a journal that recover() can
    // clear, whereas the other order would leave a part that nothing names.
    QFile::remove(m_part);
    QFile::remove(journalPath());
    m_done = true;
}

bool PdfFileCommit::pagesWritten(const QList<qint64>& rowIds)
{
    if (!m_started)
        return false;
    const QString folder = QFileInfo(m_part).absolutePath();
    const int synced = QFileInfo::exists(m_part) ? syncPath(m_part, false) : ENOENT;
    if (synced != 0 || !isCompletePdf(m_part)) {
        // A full disk is tested first, then a read-only folder; what remains gets the general
        // message.
        if (synced == ENOSPC || diskFull(folder))
            m_error = diskFullMessage();
        else if (!QFileInfo(folder).isWritable())
            m_error = QStringLiteral("文件夹“%1”是只读的，PDF 文件没有保存。")
                          .arg(QDir::toNativeSeparators(folder));
        else
            m_error = QStringLiteral("PDF 文件没有写完。");
        discard();
        return false;
    }
    reached(Step::PagesWritten);
    // The rows given here replace those from the constructor. They must be on disk before the
    // caller commits, because recover() asks about exactly these rows.
    const int recorded = writeDurably(journalPath(), journal(m_part, m_target, rowIds));
    if (recorded != 0) {
        m_error = recorded == ENOSPC || diskFull(AppPaths::dataFolder())
                      ? diskFullMessage()
                      : QStringLiteral("数据文件夹不能写入，PDF 文件没有保存。");
        discard();
        return false;
    }
    reached(Step::Recorded);
    return true;
}

bool PdfFileCommit::publish()
{
    // Call this only after pagesWritten() returned true and the caller's change is committed.
    reached(Step::Committed);
    const bool renamed = ::rename(QFile::encodeName(m_part).constData(),
                                  QFile::encodeName(m_target).constData()) == 0;
    if (!renamed) {
        // The envelopes are done; the next start tries the rename again.
        m_error = QStringLiteral("PDF 文件没能改名为“%1”：%2")
                      .arg(QDir::toNativeSeparators(m_target),
                           QString::fromLocal8Bit(std::strerror(errno)));
        // Keeps the destructor from discarding, so part and journal remain for recover().
        m_done = true;
        return false;
    }
    // The new name must be on disk before the journal goes, or a power cut could undo the rename
    // with no record left to repeat it.
    syncPath(QFileInfo(m_target).absolutePath(), true);
    reached(Step::Published);
    QFile::remove(journalPath());
    m_done = true;
    return true;
}

void PdfFileCommit::recover(const std::function<bool(const QList<qint64>&, bool*)>& queued)
{
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QString part = o.value(QStringLiteral("part")).toString();
    const QString target = o.value(QStringLiteral("target")).toString();
    QList<qint64> rowIds;
    // The ids come back as doubles, which are exact up to 2^53.
    for (const QJsonValue& v : o.value(QStringLiteral("rows")).toArray())
        rowIds.append(qint64(v.toDouble()));
    // Only a part file is ever touched: the journal names nothing else.
    const bool ours = part.endsWith(QStringLiteral(".part")) &&
                      QFileInfo(part).fileName().startsWith(QLatin1Char('.')) &&
                      !QFileInfo(part).isSymLink();
    // Starts as true so that a journal without rows leads to removal of the part.
    bool anyQueued = true;
    if (!rowIds.isEmpty() && !queued(rowIds, &anyQueued))
        return;
    // The part is already gone when the run was killed between the rename and the removal of the
    // journal; then only the journal is left to clear.
    if (ours && QFileInfo::exists(part)) {
        if (!rowIds.isEmpty() && !anyQueued && isCompletePdf(part) && !target.isEmpty())
            ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData());
        else
            QFile::remove(part);
    }
    QFile::remove(journalPath());
}
