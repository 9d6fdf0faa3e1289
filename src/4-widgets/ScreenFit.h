#pragma once

#include <QScrollArea>
#include <QSize>

// The room a window may take on its screen: the available area less a caption
// bar and a task bar. A 1366x768 screen leaves 1350x698 at 100 %, 894x442 at
// 150 % and 667x314 at 200 %.
QSize WindowRoom(const QWidget* window);

// The part of a window that scrolls where the screen is too small for it. Its
// minimum is its content's, so on a screen where the window fits nothing
// scrolls and nothing moves; FitWindowToScreen lowers that minimum by what the
// window lacks. A control that takes the focus, by Tab, Enter or the program,
// is scrolled into sight.
class FitScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // Takes content as its widget; content keeps its own layout.
    FitScrollArea(QWidget* content, QWidget* parent);

    // The content's minimum with this area's frame.
    QSize contentMinimum() const;
    // At most this minimum (an empty size: the content's).
    void setMinimumLimit(const QSize& limit);
    QSize minimumLimit() const { return m_limit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    QSize frameSize() const;
    QSize m_limit;
};

// Makes the window no larger than WindowRoom: area scrolls by what its minimum
// exceeds it, and the window opens at preferred within the room (without
// preferred, a window that fits keeps the size it takes when shown). Returns
// whether the area scrolls.
bool FitWindowToScreen(QWidget* window, FitScrollArea* area, QSize preferred = {});
