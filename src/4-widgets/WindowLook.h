#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace WindowLook {
// The grey of every window, menu bar, status bar, toolbar, frame and button.
inline const QColor kStandardGrey{207, 203, 207};
inline const QColor kActiveCaption{255, 255, 15};
inline const QColor kInactiveCaption{192, 192, 192};
inline const QColor kMenuText{0, 0, 128};
inline const QColor kMenuTextHover{128, 0, 128};
} // namespace WindowLook

// The caption skin a window attaches when it loads and detaches when it
// closes. While attached, the window counts as loaded (ExitProgram unloads it)
// and wears the program's colours and caption font.
class CaptionSkin : public QObject
{
    Q_OBJECT
public:
    explicit CaptionSkin(QWidget* window);
    ~CaptionSkin() override;

    void attach();
    void detach();
    bool isAttached() const { return m_attached; }
    QWidget* window() const { return m_window; }

    // Slicing values of the caption picture, in pixels.
    static constexpr int kButtonWidth = 19, kButtonHeight = 20, kActiveLeftEnd = 90,
                         kActiveRightStart = 140, kActiveRightEnd = 240, kInactiveOffset = 400;

private:
    QPointer<QWidget> m_window;
    bool m_attached = false;
};

// Gives a window the standard look and attaches its skin (which the window
// keeps). Call from the window's constructor; the skin detaches itself when
// the window closes or goes.
void ApplyWindowLook(QWidget* window, CaptionSkin* skin);

// Paints a button or frame in the standard grey.
void PaintStandardGrey(QWidget* widget);

// Sizes a window to preferred, or smaller where the screen is (a 1366x768
// screen at 150 % is 910x512), never below what its layout needs.
void ResizeWithinScreen(QWidget* window, const QSize& preferred);
