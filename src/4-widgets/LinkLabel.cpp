/*
 * Shows a text that acts as a link. Hover events and the setters for the resting look end in
 * setHot, which rebuilds palette and font from the stored state, so a setter stores its value and
 * calls it again with the current m_hot.
 */
#include "4-widgets/LinkLabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setHot(false);
}

void LinkLabel::setHot(bool hot)
{
    m_hot = hot;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, hot ? QColor(Qt::red) : m_rest);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(hot || m_restUnderlined);
    setFont(f);
}

void LinkLabel::setRestColour(const QColor& colour)
{
    m_rest = colour;
    setHot(m_hot);
}

void LinkLabel::setRestUnderlined(bool underlined)
{
    m_restUnderlined = underlined;
    setHot(m_hot);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    setHot(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    setHot(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // Accepted after the base call, because QLabel may leave the event ignored.
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The label that took the press also gets the release, even outside its area, so a press that
    // is dragged off emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
