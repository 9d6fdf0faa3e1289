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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                std::fputs("first-window-shown\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }
};
} // namespace

void FirstWindowReporter::installIfRequested()
{
    if (qEnvironmentVariableIsSet("QEL_REPORT_FIRST_WINDOW"))
        qApp->installEventFilter(new Reporter);
}
