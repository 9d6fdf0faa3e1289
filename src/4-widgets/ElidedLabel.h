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

protected:
    void paintEvent(QPaintEvent* event) override;
};
