/*
 * Drives a second program process over its standard input and output. A kept-open desk gets one
 * command per line through send(), and answer() reads lines until one is a reply, putting notices
 * aside. Replies carry no mark of their command, so each send() needs its own answer() before the
 * next reply can be matched.
 */
#include "support/OtherDesk.h"

#include <QDebug>

namespace {
// A desk's command may wait for the server (a restart, a lock).
constexpr int kAnswerWithin = 60000;
} // namespace

QString OtherDesk::runOnce(const QString& program, const QString& folder,
                           const QStringList& arguments, bool* ok)
{
    QProcess desk;
    desk.start(program, QStringList{folder} + arguments);
    const bool finished = desk.waitForFinished(kAnswerWithin);
    const QString output = QString::fromUtf8(desk.readAllStandardOutput()).trimmed();
    // The exit code means something only after a normal exit, so that is tested first.
    const bool success =
        finished && desk.exitStatus() == QProcess::NormalExit && desk.exitCode() == 0;
    if (ok)
        *ok = success;
    else if (!success)
        qWarning() << "other desk failed:" << arguments << output << desk.readAllStandardError();
    return output;
}

OtherDesk::OtherDesk(const QString& program, const QString& folder)
{
    m_process.start(program, {folder, QStringLiteral("serve")});
    m_ready = answer() == QLatin1String("ready");
}

OtherDesk::~OtherDesk()
{
    // Asks first, so the desk can shut down by itself, and kills it after ten seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
}

void OtherDesk::send(const QByteArray& command)
{
    m_process.write(command + '\n');
}

QString OtherDesk::answer()
{
    for (;;) {
        // Output can arrive in pieces, so this waits until a whole line is buffered.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(kAnswerWithin))
                return QStringLiteral("(no answer) ") +
                       QString::fromUtf8(m_process.readAllStandardError());
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("notice: ")))
            return line;
        notices << line;
    }
}

QString OtherDesk::run(const QByteArray& command)
{
    send(command);
    return answer();
}

void OtherDesk::kill()
{
    m_process.kill();
    // Waits so that the process has normally ended before the test goes on.
    m_process.waitForFinished();
}
