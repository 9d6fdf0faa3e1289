#pragma once

#include <QImage>
#include <QWidget>

class LayoutHandEditor;

// The envelope at its true size on screen (the screen's own millimetres),
// its picture underneath and every placeable item where it prints. An item
// is chosen and dragged with the mouse and moved by the arrow keys (0.1 mm,
// 1 mm with Shift); the position is reported while it moves.
class LayoutCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit LayoutCanvas(QWidget* parent = nullptr);

    // No editor: nothing is drawn but the picture.
    void setEditor(LayoutHandEditor* editor, const QImage& picture, bool editable);
    void setPicture(const QImage& picture);
    void setSelectedRow(int row);
    int selectedRow() const { return m_selected; }
    double pixelsPerMm() const;
    // Where an item's first line starts on the canvas, and the rectangle it covers.
    QPointF itemOrigin(int row) const;
    QRectF itemRect(int row) const;

Q_SIGNALS:
    void selectedRowChanged(int row);
    void positionShown(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void resizeToEnvelope();
    int rowAt(const QPointF& point) const;

    LayoutHandEditor* m_editor = nullptr;
    QImage m_picture;
    bool m_editable = false;
    int m_selected = -1;
    bool m_dragging = false;
    bool m_dragMoved = false;
    QPointF m_grabOffsetMm; // from the item's origin to the pointer
};
