/*
 * Cuts the text to the width at hand on each paint, leaving the stored text alone, and keeps the
 * tooltip in step.
 */
#include "4-widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    // Ignored lets a layout make the label narrower than its size hint, which follows the whole
    // text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("……")) + 2 * frameWidth(),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    // Two pixels of air on each side: with no margin, 200 pixels leave 196 for text.
    const QRect inside = contentsRect().adjusted(margin() + 2, 0, -margin() - 2, 0);
    const QString shown = fontMetrics().elidedText(text(), m_mode, inside.width());
    // The whole text on hovering, only when it is cut.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    style()->drawItemText(&painter, inside, int(alignment() | Qt::AlignVCenter), palette(),
                          isEnabled(), shown, foregroundRole());
}
