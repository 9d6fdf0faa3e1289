/*
 * Reads the installed backend once, at construction, so begin, step and end reach the same object
 * even if setBackend is called in between.
 */
#include "1-platform/WorkProgress.h"

namespace {
WorkProgressBackend* installed = nullptr;
}

WorkProgress::WorkProgress(const QString& text, qint64 total) : m_backend(installed)
{
    if (m_backend)
        m_backend->begin(text, total);
}

WorkProgress::~WorkProgress()
{
    if (m_backend)
        m_backend->end();
}

void WorkProgress::step(qint64 done)
{
    if (m_backend)
        m_backend->step(done);
}

void WorkProgress::setBackend(WorkProgressBackend* backend)
{
    installed = backend;
}
