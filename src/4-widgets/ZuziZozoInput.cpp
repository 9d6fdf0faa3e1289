/*
 * Shows a postal code as a row of boxes and edits it from the keyboard and the clipboard. m_entry
 * holds the code and decides which edits it takes, while PostalCodeLayout works out where prefix
 * and boxes go. The layout is computed afresh from the current size for each paint or query, so
 * there is no stored geometry to keep up to date. Edits to the code pass through edited, which
 * repaints and emits textChanged.
 */
#include "4-widgets/ZuziZozoInput.h"

#include "3-components/BgrColor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>

ZuziZozoInput::ZuziZozoInput(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false); // digits only
    // Qt no longer clears the background first, so paintEvent must cover the whole widget, which
    // its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    setToolTip(QStringLiteral("请从最后一个方框连续输入邮编"));
}

void ZuziZozoInput::setText(const QString& text)
{
    // The same text emits nothing, so a slot that writes the value back does not start a loop.
    if (text == m_entry.text())
        return;
    m_entry.setText(text);
    edited(true);
}

void ZuziZozoInput::setBoxCount(int count)
{
    m_entry.setBoxCount(count);
    // Both size hints depend on the number of boxes.
    updateGeometry();
    update();
}

void ZuziZozoInput::setForeColor(qint64 bgr)
{
    setTextColor(BgrColor::toQColor(bgr));
}

void ZuziZozoInput::setBackColor(qint64 bgr)
{
    setBackgroundColor(BgrColor::toQColor(bgr));
}

void ZuziZozoInput::setStyleColor(qint64 bgr)
{
    setStyleColor(BgrColor::toQColor(bgr));
}

void ZuziZozoInput::setTextColor(const QColor& color)
{
    // An invalid colour is ignored and the old one stays; the setters that take a number end in
    // this same check.
    if (color.isValid()) {
        m_textColor = color;
        update();
    }
}

void ZuziZozoInput::setBackgroundColor(const QColor& color)
{
    if (color.isValid()) {
        m_backColor = color;
        update();
    }
}

void ZuziZozoInput::setStyleColor(const QColor& color)
{
    if (color.isValid()) {
        m_styleColor = color;
        update();
    }
}

void ZuziZozoInput::setMoneyBZ(const QString& prefix)
{
    m_prefix = prefix;
    updateGeometry();
    update();
}

int ZuziZozoInput::prefixWidth() const
{
    return m_prefix.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_prefix);
}

PostalCodeLayout ZuziZozoInput::boxLayout() const
{
    return PostalCodeLayout::compute(size(), m_entry.boxCount(), prefixWidth());
}

int ZuziZozoInput::MoneyBZLeft() const
{
    // Without a prefix its position is that of the first box.
    return m_prefix.isEmpty() ? MoneyLeft() : boxLayout().prefix.left();
}

int ZuziZozoInput::MoneyLeft() const
{
    const PostalCodeLayout layout = boxLayout();
    return layout.boxes.isEmpty() ? 0 : layout.boxes.first().left();
}

QSize ZuziZozoInput::sizeHint() const
{
    // The recipient's boxes on the standard envelopes: 18 px boxes, 4 px apart.
    const int n = std::max(1, m_entry.boxCount());
    const int prefix = m_prefix.isEmpty() ? 0 : prefixWidth() + 3;
    // The last term is zero; it shows that six boxes fill 128 pixels: 6 * 18 + 5 * 4. Three boxes
    // without a prefix give 62.
    return {prefix + n * 18 + (n - 1) * 4 + (128 - 6 * 18 - 5 * 4), 25};
}

QSize ZuziZozoInput::minimumSizeHint() const
{
    // Boxes may shrink to 8 pixels each, so six need 48; the prefix is not counted.
    return {std::max(1, m_entry.boxCount()) * 8, 12};
}

// Takes the entry's own report of whether anything changed, so a refused key neither repaints nor
// emits.
void ZuziZozoInput::edited(bool changed)
{
    if (!changed)
        return;
    update();
    Q_EMIT textChanged(m_entry.text());
}

// Handles the clipboard shortcuts first, then the deleting keys, then typed characters. What is
// handled returns without the base call, so it does not travel on to the parent.
void ZuziZozoInput::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text();
        const bool changed = m_entry.paste(pasted);
        // Pasting the code already shown changes nothing either, but it is no mistake and stays
        // silent.
        if (!changed && PostalCodeEntry::pastedDigits(pasted) != m_entry.text())
            QApplication::beep(); // not a code, or too long for the boxes
        edited(changed);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // There is no selection here: copy and cut take the whole code.
        QGuiApplication::clipboard()->setText(m_entry.text());
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        QGuiApplication::clipboard()->setText(m_entry.text());
        edited(m_entry.clear());
        return;
    }
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Backspace:
        edited(m_entry.backspace());
        return;
    case Qt::Key_Delete:
        edited(m_entry.clear());
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (plain && typed.size() == 1 && typed.at(0).isPrint()) {
        if (!PostalCodeEntry::asciiDigit(typed.at(0)).isNull()) {
            const bool changed = m_entry.typeDigit(typed.at(0));
            if (!changed)
                QApplication::beep(); // every box is taken
            edited(changed);
        }
        return; // letters and punctuation have no place in a postal code
    }
    // The base class ignores keys it does not use, which lets the parent window act on them.
    QWidget::keyPressEvent(event);
}

void ZuziZozoInput::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The entry bar is drawn only with focus, so gaining or losing it needs a repaint.
    update();
}

void ZuziZozoInput::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ZuziZozoInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    const PostalCodeLayout layout = boxLayout();
    const QColor ink =
        isEnabled() ? m_textColor : palette().color(QPalette::Disabled, QPalette::Text);

    // Drawn before the font changes, because prefixWidth measured the prefix in the widget's own
    // font.
    if (!layout.prefix.isEmpty()) {
        painter.setPen(ink);
        painter.drawText(layout.prefix, Qt::AlignLeft | Qt::AlignVCenter, m_prefix);
    }

    QFont digitFont = font();
    digitFont.setPixelSize(layout.digitPixelSize);
    painter.setFont(digitFont);
    for (int i = 0; i < layout.boxes.size(); ++i) {
        const QRect box = layout.boxes.at(i);
        painter.setPen(m_styleColor);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, so it
        // is shrunk to stay within the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(ink);
        painter.drawText(box.adjusted(1, 1, -1, -1), Qt::AlignCenter, m_entry.boxText(i));
    }
    // Without boxes there is no last one to mark, and last() must not be called on an empty list.
    if (layout.boxes.isEmpty())
        return;

    const QRect last = layout.boxes.last();
    if (hasFocus() && !m_entry.isFull()) {
        // The next digit enters here: a short bar at the foot of the last box.
        const int inset = std::max(2, last.width() / 5);
        // A box 18 wide and 25 high gets an inset of 3 and a bar 12 wide and 2 thick, with one
        // free row between it and the outline.
        const int thick = last.height() >= 20 ? 2 : 1;
        painter.fillRect(
            QRect(last.left() + inset, last.bottom() - 1 - thick, last.width() - 2 * inset, thick),
            ink);
    }
    if (m_entry.isOverfull()) {
        // More characters than boxes: a corner mark says that the row shows
        // only the beginning of the code.
        const int side = std::max(3, last.width() / 4);
        const QPoint corner = last.topRight();
        const QPoint mark[3] = {corner, corner + QPoint(-side, 0), corner + QPoint(0, side)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_styleColor);
        painter.drawPolygon(mark, 3);
    }
}
