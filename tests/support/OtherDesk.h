#pragma once

#include <QProcess>
#include <QStringList>

// Another desk of the shared-database tests: a desk_child program process on
// the same program folder (the test process is the first desk).
class OtherDesk
{
public:
    // One command in a process of its own: its standard output, trimmed. ok
    // says whether it ran to a normal exit with 0; without ok a failure is
    // written to the test's log.
    static QString runOnce(const QString& program, const QString& folder,
                           const QStringList& arguments, bool* ok = nullptr);

    // A desk kept open ("serve"), answering one line per command; ready()
    // once it said so. Told to quit (or killed) when it goes.
    OtherDesk(const QString& program, const QString& folder);
    ~OtherDesk();
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;

    bool ready() const { return m_ready; }
    void send(const QByteArray& command);
    // The next line that is not a notice; notices are kept in `notices`.
    QString answer();
    QString run(const QByteArray& command);
    void kill();

    QStringList notices;

private:
    QProcess m_process;
    bool m_ready = false;
};
