/*
 * Fits a window to its screen by letting one part of it scroll. FitScrollArea reports its
 * content's minimum until a limit is set; FitWindowToScreen lowers that limit step by step, makes
 * the layout compute again and measures the window each time. Once the window fits or no step
 * helps, it chooses the opening size.
 */
#include "4-widgets/ScreenFit.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

QSize WindowRoom(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Some room for the caption bar and the task bar.
    return screen ? screen->availableGeometry().size() - QSize(16, 70) : QSize(640, 400);
}

FitScrollArea::FitScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
    // The signal covers the whole application, so focus outside this area's content is filtered
    // out. With this as context, the connection ends with the area.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now, 4, 4);
    });
}

QSize FitScrollArea::frameSize() const
{
    return {2 * frameWidth(), 2 * frameWidth()};
}

QSize FitScrollArea::contentMinimum() const
{
    if (!widget())
        return frameSize();
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + frameSize();
}

void FitScrollArea::setMinimumLimit(const QSize& limit)
{
    m_limit = limit;
    // The minimum hint has changed, so the surrounding layout must ask for it again.
    updateGeometry();
}

QSize FitScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(contentMinimum() - frameSize()) + frameSize();
}

QSize FitScrollArea::minimumSizeHint() const
{
    // The default QSize is (-1, -1) and counts as empty, so an area without a limit reports its
    // content's minimum.
    return m_limit.isEmpty() ? contentMinimum() : m_limit;
}

bool FitScrollArea::hasHeightForWidth() const
{
    // Wrapped text asks its height as before, until the area scrolls.
    return m_limit.isEmpty() && widget() && widget()->hasHeightForWidth();
}

int FitScrollArea::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return -1;
    // The content gets the width inside the frame, and the frame's height is added back.
    return widget()->heightForWidth(width - frameSize().width()) + frameSize().height();
}

bool FitWindowToScreen(QWidget* window, FitScrollArea* area, QSize preferred)
{
    const QSize room = WindowRoom(window);
    const QSize content = area->contentMinimum();
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    QSize limit;
    auto relayout = [&] {
        area->setMinimumLimit(limit);
        if (QLayout* layout = window->layout()) {
            layout->invalidate();
            layout->activate();
        }
    };
    relayout();
    // A few rounds: a side that scrolls takes a scroll bar's room on the other.
    for (int round = 0; round < 4; ++round) {
        const QSize need = window->minimumSizeHint().expandedTo(window->minimumSize());
        const QSize over = (need - room).expandedTo(QSize(0, 0));
        if (over.isNull())
            break;
        // With room 667x314, content 600x400, a window that needs 620x450 and a 16-pixel bar, the
        // excess is 0x136 and the limit becomes 600x264. The height now scrolls, so the width
        // grows to 616 for the bar. The next round measures 636x314, which fits.
        QSize next = (limit.isEmpty() ? content : limit) - over;
        // Keeps a usable piece of the area, 64x48 with a 16-pixel bar, even if the window then
        // stays larger than the room.
        next = next.expandedTo(QSize(4 * bar, 3 * bar));
        if (next.height() < content.height() && next.width() >= content.width())
            next.setWidth(content.width() + bar);
        if (next.width() < content.width() && next.height() >= content.height())
            next.setHeight(content.height() + bar);
        // The floor or the bar correction gave the same limit again, so further rounds would
        // change nothing.
        if (next == limit)
            break;
        limit = next;
        relayout();
    }
    const bool scrolls = !limit.isEmpty();
    const QSize size = preferred.isEmpty() ? window->sizeHint() : preferred;
    // A window that fits and asks no size keeps the one it takes when shown.
    if (scrolls || !preferred.isEmpty() || size.width() > room.width() ||
        size.height() > room.height())
        window->resize(size.boundedTo(room).expandedTo(window->minimumSize()));
    return scrolls;
}
