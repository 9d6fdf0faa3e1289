#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

class LayoutWorkingCopy;
struct LayoutItem;

// Laying out a type by hand (信封类型管理): every change of an item goes
// through the undo stack onto the working copy, and is written when the
// working copy is committed. A move keeps the envelope form's control with
// the printed text (the screen placement moves by the same millimetres).
class LayoutHandEditor : public QObject
{
    Q_OBJECT

public:
    explicit LayoutHandEditor(LayoutWorkingCopy& layout, QObject* parent = nullptr);

    QUndoStack& undoStack() { return m_undo; }
    LayoutWorkingCopy& layout() { return m_layout; }

    // The form's type list and its guide button are screen controls only.
    static bool isPlaceable(const LayoutItem& item);
    QList<int> placeableRows() const;

    // The first line's top-left corner, in millimetres from the envelope's
    // top-left corner, kept on the envelope. A drag passes continuing=true
    // after its first step, so the whole drag is one undo step.
    void moveTo(int row, double xMm, double yMm, bool continuing = false);
    // The arrow keys: 0.1 mm, or 1 mm with Shift.
    void nudge(int row, int dxSteps, int dySteps, bool large);
    void setShown(int row, bool shown);
    void setFontName(int row, const QString& name);
    void setFontSize(int row, double points);
    void setWrap(int row, double characters);
    // Millimetres between a postal code's boxes.
    void setPitch(int row, double mm);
    void setBold(int row, bool bold);

    // Fixed texts and the date of printing: added at the envelope's top-left
    // (10 mm in), taken away again; the row added, or -1 with *refusal set
    // (a type holds at most kMaxItems items).
    static constexpr int kMaxItems = 64;
    int addFixedText(const QString& text, QString* refusal = nullptr);
    int addPrintDate(QString* refusal = nullptr);
    // Only a fixed text or a date is taken away; the form's items are hidden instead.
    bool removeItem(int row);
    // A fixed text's words (1–200 characters), a date's format (printDateFormats).
    void setText(int row, const QString& text);
    void setDateFormat(int row, const QString& format);
    // How an item is named in lists: its caption, "日期（2026年12月18日）" for a date.
    static QString itemName(const LayoutItem& item);

    // "收信人姓名  X 73.6 毫米  Y 76.0 毫米": shown while an item moves.
    QString positionText(int row) const;

Q_SIGNALS:
    void itemChanged(int row);
    // Rows were added or taken away: every row after `row` has moved.
    void itemsChanged(int row);

private:
    void change(int row, const QList<std::pair<int, QVariant>>& values, const QString& text,
                bool merge);
    int addItem(const QString& prefix, const QString& caption, double wrap, const QString& what,
                QString* refusal);

    LayoutWorkingCopy& m_layout;
    QUndoStack m_undo;
};
