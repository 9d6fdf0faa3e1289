#pragma once

#include "3-components/PostalCodeEntry.h"
#include "3-components/PostalCodeLayout.h"

#include <QColor>
#include <QWidget>

// The postal-code input of the envelope form: one box per digit, typed from
// the last box. Digits, Backspace, Delete (empties every box), Ctrl+V /
// Shift+Insert (a whole code) and Ctrl+C are taken; other keys go on to the
// window, so Enter still moves to the next box.
//
// Placement is the widget's geometry and "visible" its own flag: the print
// engine asks !isHidden() (isVisible() is also false while the form is not
// shown). The Money* members are what the print engine reads.
class ZuziZozoInput : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    // What the layout placement hands the input.
    Q_PROPERTY(int boxCount READ boxCount WRITE setBoxCount)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor backColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor styleColor READ styleColor WRITE setStyleColor)

public:
    explicit ZuziZozoInput(QWidget* parent = nullptr);

    // The code text, kept exactly as set (see PostalCodeEntry).
    QString text() const { return m_entry.text(); }
    void setText(const QString& text);
    bool isOverfull() const { return m_entry.isOverfull(); }

    int boxCount() const { return m_entry.boxCount(); }
    void setBoxCount(int count);

    // Colours as stored with the layout (0x00BBGGRR, see BgrColor). A value
    // that names no colour leaves the colour as it was.
    void setForeColor(qint64 bgr);
    void setBackColor(qint64 bgr);
    void setStyleColor(qint64 bgr);
    // The same as QColor; the style colour draws the box frames.
    QColor textColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_backColor; }
    QColor styleColor() const { return m_styleColor; }
    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setStyleColor(const QColor& color);

    // For the print engine.
    int MoneyNum() const { return m_entry.boxCount(); }
    // The character in one box: j = n+1 is the leftmost box, j = 2 the
    // rightmost; empty for an empty box or any other j.
    QString GetMoney(int j) const { return m_entry.textAtPlace(j); }
    // The code as a whole number (leading zeros fall away).
    double Money() const { return m_entry.number(); }
    // Text shown left of the boxes and printed before a code printed in one
    // run; empty by default, since the envelope carries its own caption.
    QString MoneyBZ() const { return m_prefix; }
    void setMoneyBZ(const QString& prefix);
    // Pixels from the input's left edge to the prefix and to the first box.
    int MoneyBZLeft() const;
    int MoneyLeft() const;

    PostalCodeLayout boxLayout() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void edited(bool changed);
    int prefixWidth() const;

    PostalCodeEntry m_entry;
    QString m_prefix;
    QColor m_textColor{Qt::black};
    QColor m_backColor{Qt::white};
    QColor m_styleColor{Qt::red};
};
