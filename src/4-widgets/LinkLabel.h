#pragma once

#include <QLabel>

// A label that acts as a link: blue, red and underlined under the pointer,
// emits clicked() on a left-button release over it.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    void setHot(bool hot);
    bool isHot() const { return m_hot; }
    // The colour at rest (blue unless the window gives its own).
    void setRestColour(const QColor& colour);
    // Whether the label stays underlined when not under the pointer.
    void setRestUnderlined(bool underlined);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The press is the link's own: the group box around it must not act on it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_rest{Qt::blue};
    bool m_hot = false;
    bool m_restUnderlined = false;
};
