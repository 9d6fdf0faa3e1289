#pragma once

#include <QLabel>

// A one-line label that may be narrower than its text: it draws the text cut
// short in the middle with "…" (the ends of a path say most) and shows all of
// it as its tooltip. text() stays whole.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    // Where the text is cut: the middle (the default) or, for a text whose
    // start says most, the end.
    void setElideMode(Qt::TextElideMode mode) { m_mode = mode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode = Qt::ElideMiddle;
};
