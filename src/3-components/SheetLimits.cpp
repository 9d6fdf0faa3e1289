/*
 * Words the messages of a refused import and measures the processor time and progress of a
 * reading. The limit texts are formatted from the header's constants, so changing a constant
 * changes its message too. Such a text goes into exceeded() as its last argument, after the part
 * of the file and the row.
 */
#include "3-components/SheetLimits.h"

#include <QLocale>
#include <ctime>

namespace SheetLimits {

namespace {
qint64 threadProcessorNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

QString figure(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

QString exceeded(const QString& part, const QString& where, const QString& limit)
{
    // All three texts are put in by one arg() call, so a "%1" inside a part's name is not taken
    // for a placeholder.
    return QStringLiteral("%1%2：%3，文件没有导入。")
        .arg(part, where.isEmpty() ? QString() : QStringLiteral(" ") + where, limit);
}

QString broken(const QString& part, const QString& where, const QString& reason)
{
    return exceeded(part, where, reason);
}

QString rowText(qint64 row)
{
    return row > 0 ? QStringLiteral("第 %1 行").arg(row) : QString();
}

QString cellLimit()
{
    return QStringLiteral("单元格超过 %1 个字符的上限").arg(figure(CellChars));
}

QString rowLimit()
{
    return QStringLiteral("超过 %1 行的上限").arg(figure(Rows));
}

QString cellsLimit()
{
    return QStringLiteral("有内容的单元格超过 %1 个的上限").arg(figure(Cells));
}

QString textLimit()
{
    return QStringLiteral("文字超过 %1 个字符的上限").arg(figure(TextChars));
}

QString bytesLimit()
{
    return QStringLiteral("内容超过 %1 MB 的上限").arg(Bytes >> 20);
}

QString timeLimit()
{
    return QStringLiteral("读取超过 %1 秒的上限").arg(Seconds);
}

QString cancelled()
{
    return QStringLiteral("读取已取消，文件没有导入。");
}

Budget::Budget(const std::atomic<bool>* cancel, std::function<void(int)> progress)
    : m_cancel(cancel), m_progress(std::move(progress))
{
}

bool Budget::timeLeft() const
{
    // The first call starts the clock and so returns true. Later calls must come from the same
    // thread, because each thread's processor clock counts separately.
    const qint64 now = threadProcessorNs();
    if (m_startNs < 0)
        m_startNs = now;
    return now - m_startNs <= qint64(Seconds) * 1000000000;
}

void Budget::progress(qint64 done, qint64 total)
{
    if (!m_progress || total <= 0)
        return;
    // 1 of 3 gives 333, and a done beyond total stays at 1000. The callback runs only when this
    // number changes, so callers may report often.
    const int permille = int(qBound(qint64(0), done * 1000 / total, qint64(1000)));
    if (permille != m_lastPermille) {
        m_lastPermille = permille;
        m_progress(permille);
    }
}

} // namespace SheetLimits
