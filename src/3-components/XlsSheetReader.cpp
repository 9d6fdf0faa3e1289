/*
 * Reads the first sheet of an .xls file through libfreexl in a forked child and rebuilds its rows
 * in the parent. The child writes a header, one record per filled cell in row and column order,
 * then an end marker, and both sides must agree on this layout. The parent checks each record
 * against the limits and the budget before keeping it. An early end of the stream, a passed limit
 * or a cancel ends the loop with a failure text.
 */
#include "3-components/XlsSheetReader.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <freexl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XlsSheetReader {

namespace {
// libfreexl has memory faults on crafted files (found by the fuzz target):
// it reads the file in a child process of its own, which sends the cells
// through a pipe. A fault there ends the child, never the program.
enum : quint32
{
    Opened = 0,
    NotOpened = 1,
    NoSheet = 2,
    // Sent where a row number would stand, so the parent tests for it before reading the rest of a
    // record.
    EndOfCells = 0xFFFFFFFF
};
constexpr int kSilenceMs = 60000; // a child that says nothing this long is ended

QString xlsPart()
{
    return QStringLiteral("第一张工作表");
}

QString notReadable()
{
    return QStringLiteral("不是可以读取的 Excel 97-2003 (.xls) 文件。");
}

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3. An infinite
        // or NaN value gives an empty text, which sendCells() leaves out.
        return std::isfinite(cell.value.double_value)
                   ? QString::number(cell.value.double_value, 'g', 15)
                   : QString();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// In the child: status, row count, then (row, column, length, UTF-8) per
// filled cell of the first sheet's first SheetLimits::Columns columns.
[[noreturn]] void sendCells(const QByteArray& file, int fd)
{
    const void* handle = nullptr;
    quint32 status = Opened;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_open(file.constData(), &handle) != FREEXL_OK)
        status = NotOpened;
    else if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
             freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        status = NoSheet;
    // Sent whatever the status, so the parent can tell a file that did not open from one without a
    // readable sheet.
    const quint32 header[2] = {status, rowCount};
    bool ok = writeAll(fd, header, sizeof header);
    const unsigned short columns = qMin<unsigned short>(columnCount, SheetLimits::Columns);
    for (unsigned int r = 0; ok && status == Opened && r < rowCount; ++r)
        for (unsigned short c = 0; ok && c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                continue;
            const QByteArray text = cellText(cell).toUtf8();
            if (text.isEmpty())
                continue;
            const quint32 head[3] = {r, c, quint32(text.size())};
            ok = writeAll(fd, head, sizeof head) &&
                 writeAll(fd, text.constData(), size_t(text.size()));
        }
    // Without this marker the parent takes the end of the stream for a child that died midway and
    // fails the read. _exit then skips the exit handlers and buffered output inherited from the
    // parent.
    const quint32 end = EndOfCells;
    if (ok)
        writeAll(fd, &end, sizeof end);
    ::_exit(0);
}

// Reads from the child, as long as the budget allows and it goes on talking.
class ChildPipe
{
public:
    ChildPipe(int fd, SheetLimits::Budget* budget) : m_fd(fd), m_budget(budget) {}
    // False at the end of the data, a silent child, or when the reading must end.
    bool read(void* data, size_t size)
    {
        char* p = static_cast<char*>(data);
        while (size > 0) {
            if (m_budget->cancelled())
                return stop(SheetLimits::cancelled());
            pollfd pfd{m_fd, POLLIN, 0};
            int waited = 0;
            int ready = 0;
            // Waits in steps of 100 ms so that a cancel is noticed soon even while the child is
            // silent; 600 empty steps in a row reach kSilenceMs. Data that arrives starts the
            // count again.
            while ((ready = ::poll(&pfd, 1, 100)) == 0 && (waited += 100) < kSilenceMs)
                if (m_budget->cancelled())
                    return stop(SheetLimits::cancelled());
            if (ready <= 0)
                return stop(SheetLimits::exceeded(xlsPart(), QString(), SheetLimits::timeLimit()));
            const ssize_t n = ::read(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            size -= size_t(n);
        }
        return true;
    }
    // Set only through stop(). It stays empty when read() returns false because the pipe ended or
    // failed, and the caller then uses notReadable().
    QString failure;

private:
    bool stop(const QString& why)
    {
        failure = why;
        return false;
    }
    int m_fd;
    SheetLimits::Budget* m_budget;
};
} // namespace

SheetTable read(const QString& path, SheetLimits::Budget* budget)
{
    using namespace SheetLimits;
    Budget ownBudget;
    if (!budget)
        budget = &ownBudget;
    SheetTable table;
    if (QFile(path).size() > Bytes) {
        table.fail(exceeded(QStringLiteral("Excel 文件"), QString(), bytesLimit()));
        return table;
    }
    const QByteArray file = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0) {
        table.fail(notReadable());
        return table;
    }
    // sendCells() does not return, so only the parent goes on below. It must close its own copy of
    // the write end, or the pipe would never report the end of the data after the child is gone.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        sendCells(file, fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        table.fail(notReadable());
        return table;
    }
    ChildPipe pipe(fds[0], budget);
    QString failure;
    // Starts as NotOpened so that a child that ends before sending anything is reported as an
    // unreadable file.
    quint32 header[2] = {NotOpened, 0};
    if (!pipe.read(header, sizeof header) || header[0] != Opened) {
        failure = !pipe.failure.isEmpty() ? pipe.failure
                  : header[0] == NoSheet ? QStringLiteral("读不到文件中的第一张工作表。")
                                         : notReadable();
    }
    const quint32 rowCount = header[1];
    QStringList row;
    qint64 rowNumber = 0; // of `row`, from 1
    auto endRow = [&] {
        if (!row.isEmpty()) {
            table.rows.append(row);
            table.lines.append(int(rowNumber));
        }
        row.clear();
    };
    while (failure.isEmpty()) {
        quint32 r = 0;
        if (!pipe.read(&r, sizeof r)) {
            failure = pipe.failure.isEmpty() ? notReadable() : pipe.failure;
            break;
        }
        if (r == EndOfCells)
            break;
        quint32 rest[2] = {0, 0};
        if (!pipe.read(rest, sizeof rest) || rest[0] >= quint32(Columns)) {
            failure = pipe.failure.isEmpty() ? notReadable() : pipe.failure;
            break;
        }
        const QString where = rowText(qint64(r) + 1);
        if (qint64(r) + 1 != rowNumber) {
            endRow();
            rowNumber = qint64(r) + 1;
            budget->progress(r, rowCount);
            if (!budget->timeLeft()) {
                failure = exceeded(xlsPart(), where, timeLimit());
                break;
            }
        }
        if (rowNumber > Rows) {
            failure = exceeded(xlsPart(), where, rowLimit());
            break;
        }
        // A cell holds at most CellChars characters of up to three bytes.
        if (rest[1] > quint32(CellChars) * 3) {
            failure = exceeded(xlsPart(), where, cellLimit());
            break;
        }
        QByteArray bytes(qsizetype(rest[1]), Qt::Uninitialized);
        if (!pipe.read(bytes.data(), size_t(bytes.size()))) {
            failure = pipe.failure.isEmpty() ? notReadable() : pipe.failure;
            break;
        }
        const QString text = QString::fromUtf8(bytes);
        // The byte check above is the looser one, made before the buffer is allocated: ASCII text
        // of twice CellChars passes it and is stopped here.
        if (text.size() > CellChars)
            failure = exceeded(xlsPart(), where, cellLimit());
        else if (!budget->takeCell())
            failure = exceeded(xlsPart(), where, cellsLimit());
        else if (!budget->takeText(text.size()))
            failure = exceeded(xlsPart(), where, textLimit());
        if (!failure.isEmpty())
            break;
        // Empty cells were not sent, so the gap before this column is filled: after a cell in
        // column 0, one in column 3 adds two empty texts and lands at index 3.
        while (row.size() < qsizetype(rest[0]))
            row << QString();
        row << text;
    }
    endRow();
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    // Collects the killed child, which would otherwise stay behind as a zombie. Its exit status is
    // not looked at, since the stream already decided the outcome.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!failure.isEmpty())
        table.fail(failure);
    return table;
}

} // namespace XlsSheetReader
