/*
 * Gives windows their common colours, caption font and menu style, and keeps LoadedWindows in step
 * with them. ApplyWindowLook styles the window and attaches its CaptionSkin; from then on the
 * skin's event filter attaches and detaches it as the window is shown and closed. The m_attached
 * flag makes repeated calls harmless.
 */
#include "4-widgets/WindowLook.h"

#include "4-widgets/CutTextWarning.h"
#include "4-widgets/LoadedWindows.h"

#include <QEvent>
#include <QFont>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace {
// Detaches the skin when its window closes.
class CloseWatcher : public QObject
{
public:
    explicit CloseWatcher(CaptionSkin* skin) : QObject(skin), m_skin(skin) {}
    // The event is only observed and goes on to the window. A window shown again after detaching
    // is attached anew, so it counts as loaded again.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->isAccepted())
            m_skin->detach();
        else if (event->type() == QEvent::Show && !m_skin->isAttached())
            m_skin->attach();
        return QObject::eventFilter(watched, event);
    }

private:
    CaptionSkin* m_skin;
};

QString menuStyle()
{
    using namespace WindowLook;
    // name() gives the #rrggbb form that style sheets read: 207, 203, 207 becomes #cfcbcf.
    return QStringLiteral("QMenuBar { background: %1; color: %2; }"
                          "QMenuBar::item:selected { color: %3; background: %1; }"
                          // A border and some room, so an open menu stands apart
                          // from the toolbar's labels under it.
                          "QMenu { background: %1; color: %2; border: 1px solid #808080;"
                          " padding: 2px; }"
                          "QMenu::item { padding: 3px 24px 3px 20px; }"
                          "QMenu::separator { height: 1px; background: #a0a0a0; margin: 3px 6px; }"
                          "QMenu::item:selected { color: %3; background: #e6e3e6; }"
                          "QMenu::item:disabled { color: black; }")
        .arg(kStandardGrey.name(), kMenuText.name(), kMenuTextHover.name());
}
} // namespace

CaptionSkin::CaptionSkin(QWidget* window) : QObject(window), m_window(window)
{
    // The watcher is a child of the skin, so the two are destroyed together.
    window->installEventFilter(new CloseWatcher(this));
}

CaptionSkin::~CaptionSkin()
{
    // Covers a window that is destroyed without having been closed.
    detach();
}

void CaptionSkin::attach()
{
    if (m_attached || !m_window)
        return;
    m_attached = true;
    LoadedWindows::add(m_window);
    m_window->setProperty("captionActiveColor", WindowLook::kActiveCaption);
    m_window->setProperty("captionInactiveColor", WindowLook::kInactiveCaption);
}

void CaptionSkin::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    // If the window is already gone the pointer is null, and the call merely clears dead entries
    // from the list.
    LoadedWindows::remove(m_window.data());
}

void PaintStandardGrey(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, WindowLook::kStandardGrey);
    pal.setColor(QPalette::Button, WindowLook::kStandardGrey);
    widget->setPalette(pal);
    // Without this a child widget would not fill its own background, and the Window colour would
    // not show.
    widget->setAutoFillBackground(true);
}

void ApplyWindowLook(QWidget* window, CaptionSkin* skin)
{
    const QFont captionFont(QStringLiteral("宋体"), 9);
    // Only menu bars that exist now are styled, so the window must create them before this call.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        bar->setFont(captionFont);
        bar->setStyleSheet(menuStyle());
    }
    window->setProperty("captionFont", captionFont);
    skin->attach();
    PaintStandardGrey(window);
    WarnWhenTextIsCut(window);
}

void ResizeWithinScreen(QWidget* window, const QSize& preferred)
{
    QSize size = preferred;
    if (const QScreen* screen = window->screen()) {
        // Some room for the caption bar and the task bar.
        const QSize room = screen->availableGeometry().size() - QSize(20, 80);
        // The layout's minimum is applied last and wins over the screen. With 910x512 available
        // the room is 890x432: a preferred 1000x400 becomes 890x400, or 900x400 if the layout
        // needs 900.
        size = size.boundedTo(room).expandedTo(window->minimumSizeHint());
    }
    window->resize(size);
}
