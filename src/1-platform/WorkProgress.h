#pragma once

#include <QString>

// Long work the clerk waits for with nothing else to do (the one-time
// making of an index in an older database at start-up) tells how far it is
// through here: a progress window in the program, a record in the tests,
// nothing without a backend (the command-line tools).
class WorkProgressBackend
{
public:
    virtual ~WorkProgressBackend() = default;
    // The work starts: `text` says what happens, `total` steps to go.
    virtual void begin(const QString& text, qint64 total) = 0;
    virtual void step(qint64 done) = 0;
    virtual void end() = 0;
};

class WorkProgress
{
public:
    // Shown from construction to destruction (also when the work fails).
    WorkProgress(const QString& text, qint64 total);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    void step(qint64 done);

    static void setBackend(WorkProgressBackend* backend);

private:
    WorkProgressBackend* m_backend;
};
