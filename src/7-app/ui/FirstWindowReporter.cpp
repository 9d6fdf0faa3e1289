/*
 * Watches the application's expose events and ends the process once the wanted window is on
 * screen. installIfRequested puts a Reporter on the application only when the environment variable
 * is set. Dialogs met before the wanted window are named on standard error and rejected, so
 * start-up moves on without a user. Ending and rejecting both wait for a zero timer, which lets
 * the current expose finish first.
 */
#include "7-app/ui/FirstWindowReporter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {
QWidget* widgetOf(const QWindow* window)
{
    // Gives null for a window that no top-level widget owns; such a window still counts when no
    // name is wanted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

class Reporter : public QObject
{
public:
    Reporter(QString wanted, std::function<void()> beforeEnd)
        : m_wanted(std::move(wanted)), m_beforeEnd(std::move(beforeEnd))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        // An expose event also arrives when a window stops being visible, and that one must not
        // count as shown.
        if (!window || !window->isExposed())
            return false;
        QWidget* widget = widgetOf(window);
        if (m_wanted.isEmpty() || (widget && widget->objectName() == m_wanted)) {
            // The window paints and reaches the screen while its expose is
            // handled: reported from the next turn of the event loop.
            QTimer::singleShot(0, this, [this] {
                const QByteArray line = m_wanted.isEmpty()
                                            ? QByteArray("first-window-shown\n")
                                            : "first-window-shown " + m_wanted.toUtf8() + '\n';
                std::fputs(line.constData(), stdout);
                std::fflush(stdout);
                if (m_beforeEnd)
                    m_beforeEnd(); // what the run would otherwise leave behind
                // _Exit runs no destructors and need not flush the C streams, hence the fflush and
                // the callback before it.
                std::_Exit(0);
            });
            // False passes the expose on to the window, which still has to paint.
            return false;
        }
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            // Named on standard error, so that a message box on the way is seen.
            QString seen = dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                seen += QLatin1Char(' ') + box->text();
            const QByteArray line = "closed-window " + seen.toUtf8() + '\n';
            std::fputs(line.constData(), stderr);
            QPointer<QDialog> shown(dialog);
            QTimer::singleShot(0, dialog, [shown] {
                if (shown)
                    shown->reject();
            });
        }
        return false;
    }

private:
    QString m_wanted;
    std::function<void()> m_beforeEnd;
};
} // namespace

void FirstWindowReporter::installIfRequested(std::function<void()> beforeEnd)
{
    if (!qEnvironmentVariableIsSet("QEL_REPORT_FIRST_WINDOW"))
        return;
    QString wanted = qEnvironmentVariable("QEL_REPORT_FIRST_WINDOW");
    // An empty name stands for whichever window comes first, so "1" and an empty value act alike,
    // while "FrmLogin" waits for that window.
    if (wanted == QLatin1String("1"))
        wanted.clear();
    qApp->installEventFilter(new Reporter(wanted, std::move(beforeEnd)));
}
