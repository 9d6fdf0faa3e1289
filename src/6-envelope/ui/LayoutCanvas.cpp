/*
 * Draws an envelope layout at screen scale and turns mouse and key input into moves on a
 * LayoutHandEditor, which holds the positions. Input does not change the layout here: a drag or an
 * arrow key calls the editor, and its itemChanged signal brings the repaint and the position text.
 * Painting and hit testing share itemRect, so the frame an item shows is also the area that grabs
 * it. Row -1 stands for no selection.
 */
#include "6-envelope/ui/LayoutCanvas.h"

#include "1-platform/Clock.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/LayoutHandEditor.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Font sizes are in points and positions in millimetres: 12 pt is about 4.23 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// What the canvas writes at an item: its caption, a fixed text's words, the
// date as it would print today.
QString shownText(const LayoutItem& item)
{
    if (item.isPostalCode())
        return QStringLiteral("邮编");
    return EnvelopePrintout::printOnlyText(item, Clock::today()).value_or(item.caption);
}
} // namespace

LayoutCanvas::LayoutCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicLayout"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void LayoutCanvas::setEditor(LayoutHandEditor* editor, const QImage& picture, bool editable)
{
    // Without this, signals of the previous editor would still repaint this canvas and report
    // positions.
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    m_picture = picture;
    m_editable = editable;
    // Row numbers belong to the old editor's layout. This reset emits no selectedRowChanged, so
    // the caller must bring its own selection display in line.
    m_selected = -1;
    m_dragging = false;
    if (m_editor)
        connect(m_editor, &LayoutHandEditor::itemChanged, this, [this](int row) {
            update();
            if (row == m_selected)
                Q_EMIT positionShown(m_editor->positionText(row));
        });
    if (m_editor)
        connect(m_editor, &LayoutHandEditor::itemsChanged, this, [this] {
            m_dragging = false; // the window chooses the item shown next
            update();
        });
    resizeToEnvelope();
    update();
}

void LayoutCanvas::setPicture(const QImage& picture)
{
    m_picture = picture;
    resizeToEnvelope();
    update();
}

double LayoutCanvas::pixelsPerMm() const
{
    // At 96 dpi this is about 3.78, so a 220 mm wide envelope becomes 831 pixels.
    return logicalDpiX() / 25.4;
}

void LayoutCanvas::resizeToEnvelope()
{
    if (!m_editor) {
        setFixedSize(1, 1);
        return;
    }
    const PrintLayout page = m_editor->layout().page();
    setFixedSize(qMax(1, qRound(page.billWidth * pixelsPerMm())),
                 qMax(1, qRound(page.billHeight * pixelsPerMm())));
}

QPointF LayoutCanvas::itemOrigin(int row) const
{
    const LayoutItem item = m_editor->layout().item(row);
    return QPointF(item.printX, item.printY) * pixelsPerMm();
}

// Needs an editor in place, as itemOrigin does. The width is an estimate in em squares, not a font
// measurement, and the height allows for one line.
QRectF LayoutCanvas::itemRect(int row) const
{
    const LayoutItem item = m_editor->layout().item(row);
    const double em = item.fontSize * kMmPerPoint;
    double widthMm = 0;
    // A postal code spans its pitches plus one digit: length 6, pitch 10 mm and 12 pt give 5 * 10
    // + 4.23 = 54.23 mm. Other items take their text length plus 2, capped at printWrap but at
    // least 1: five characters with a wrap of 20 give 7 em.
    if (item.isPostalCode())
        widthMm = std::max(0, item.lenSize - 1) * std::max(item.printPitch, 0.0) + em;
    else
        widthMm = std::max(1.0, std::min<double>(item.printWrap, shownText(item).size() + 2)) * em;
    return QRectF(itemOrigin(row), QSizeF(widthMm, em * 1.2) * pixelsPerMm());
}

void LayoutCanvas::setSelectedRow(int row)
{
    // Stops a loop when a listener of selectedRowChanged sets the same row again.
    if (row == m_selected)
        return;
    m_selected = row;
    update();
    Q_EMIT selectedRowChanged(row);
    if (m_editor && row >= 0)
        Q_EMIT positionShown(m_editor->positionText(row));
}

int LayoutCanvas::rowAt(const QPointF& point) const
{
    if (!m_editor)
        return -1;
    const QList<int> rows = m_editor->placeableRows();
    // The last drawn is on top.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (itemRect(*it).contains(point))
            return *it;
    return -1;
}

void LayoutCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        p.drawImage(rect(), m_picture);
    if (!m_editor)
        return;
    const double scale = pixelsPerMm();
    for (int row : m_editor->placeableRows()) {
        const LayoutItem item = m_editor->layout().item(row);
        const QRectF box = itemRect(row);
        QFont font(item.fontName);
        // The same conversion as in itemRect keeps the glyphs in scale with their frame. At least
        // one pixel, because Qt rejects a pixel size of 0.
        font.setPixelSize(qMax(1, qRound(item.fontSize * kMmPerPoint * scale)));
        font.setBold(item.bold);
        p.setFont(font);
        p.setPen(item.isPrinted() ? QColor(Qt::black) : QColor(0xa0, 0xa0, 0xa0));
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shownText(item));
        QPen frame(row == m_selected ? QColor(Qt::blue) : QColor(0x80, 0x80, 0xff));
        frame.setStyle(item.isPrinted() ? Qt::SolidLine : Qt::DashLine);
        frame.setWidth(row == m_selected ? 2 : 1);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    }
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position());
    setSelectedRow(row);
    // Any button selects, even when editing is off; only the left button on an editable layout
    // goes on to a drag.
    if (row < 0 || !m_editable || event->button() != Qt::LeftButton)
        return;
    // Keeps the grabbed spot under the pointer: an item at 50 mm pressed at 53 mm gives 3, so a
    // pointer at 60 mm puts it at 57 mm.
    m_grabOffsetMm = (event->position() - itemOrigin(row)) / pixelsPerMm();
    // A press alone moves nothing; the first move starts the undo step.
    m_dragging = true;
    m_dragMoved = false;
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // m_dragging is set only after rowAt found an item and setEditor clears it, so m_editor is not
    // null past this check.
    if (!m_dragging || m_selected < 0)
        return;
    const QPointF mm = event->position() / pixelsPerMm() - m_grabOffsetMm;
    m_editor->moveTo(m_selected, mm.x(), mm.y(), m_dragMoved);
    m_dragMoved = true;
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event)
{
    // Keys not used here go to the base class, which lets the parent widget handle them.
    if (!m_editor || !m_editable || m_selected < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool large = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Left:
        m_editor->nudge(m_selected, -1, 0, large);
        break;
    case Qt::Key_Right:
        m_editor->nudge(m_selected, 1, 0, large);
        break;
    case Qt::Key_Up:
        m_editor->nudge(m_selected, 0, -1, large);
        break;
    case Qt::Key_Down:
        m_editor->nudge(m_selected, 0, 1, large);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
