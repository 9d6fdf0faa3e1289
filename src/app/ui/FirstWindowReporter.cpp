/*
 * Watches the whole application's events through a filter on qApp and ends the process at the
 * first window that is really exposed.
 */
#include "app/ui/FirstWindowReporter.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {
class Reporter : public QObject
{
public:
    explicit Reporter(std::function<void()> beforeEnd) : m_beforeEnd(std::move(beforeEnd)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            // Expose also arrives when a window stops being visible, hence the second test.
            if (window && window->isExposed()) {
                std::fputs("first-window-shown\n", stdout);
                std::fflush(stdout);
                if (m_beforeEnd)
                    m_beforeEnd();
                // _Exit runs no destructors or exit handlers, so stdout is flushed by hand and
                // m_beforeEnd gets its turn first.
                std::_Exit(0);
            }
        }
        return false;
    }

private:
    std::function<void()> m_beforeEnd;
};
} // namespace

void FirstWindowReporter::installIfRequested(std::function<void()> beforeEnd)
{
    if (qEnvironmentVariableIsSet("QEL_REPORT_FIRST_WINDOW"))
        qApp->installEventFilter(new Reporter(std::move(beforeEnd)));
}
