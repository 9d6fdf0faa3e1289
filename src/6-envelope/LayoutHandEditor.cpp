#include "6-envelope/LayoutHandEditor.h"

#include "2-db/StandardEnvelopes.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QUndoCommand>
#include <cmath>

namespace {
using ItemColumn = LayoutWorkingCopy::ItemColumn;

double hundredths(double mm)
{
    return std::round(mm * 100) / 100;
}

// One change of one item's columns; a drag's steps merge into the first.
class ItemChange : public QUndoCommand
{
public:
    ItemChange(LayoutHandEditor& editor, int row, const QList<std::pair<int, QVariant>>& values,
               const QString& text, bool merge)
        : QUndoCommand(text), m_editor(editor), m_row(row), m_merge(merge)
    {
        for (const auto& [column, value] : values)
            m_values.append({column, editor.layout().itemValue(row, ItemColumn(column)), value});
    }

    void redo() override { apply(false); }
    void undo() override { apply(true); }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const ItemChange*>(other);
        if (!next->m_merge || next->m_row != m_row || next->text() != text())
            return false;
        for (const Value& v : next->m_values)
            for (Value& mine : m_values)
                if (mine.column == v.column)
                    mine.after = v.after;
        return true;
    }

private:
    struct Value
    {
        int column;
        QVariant before, after;
    };

    void apply(bool back)
    {
        for (const Value& v : m_values)
            m_editor.layout().setItemValue(m_row, ItemColumn(v.column), back ? v.before : v.after);
        Q_EMIT m_editor.itemChanged(m_row);
    }

    LayoutHandEditor& m_editor;
    int m_row;
    bool m_merge;
    QList<Value> m_values;
};
} // namespace

LayoutHandEditor::LayoutHandEditor(LayoutWorkingCopy& layout, QObject* parent)
    : QObject(parent), m_layout(layout)
{
}

bool LayoutHandEditor::isPlaceable(const LayoutItem& item)
{
    return item.fieldName != EnvelopeControls::kType && item.fieldName != EnvelopeControls::kGuide;
}

QList<int> LayoutHandEditor::placeableRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_layout.itemCount(); ++row)
        if (isPlaceable(m_layout.item(row)))
            rows << row;
    return rows;
}

void LayoutHandEditor::change(int row, const QList<std::pair<int, QVariant>>& values,
                              const QString& text, bool merge)
{
    if (row < 0 || row >= m_layout.itemCount())
        return;
    bool differs = false;
    for (const auto& [column, value] : values)
        differs = differs || m_layout.itemValue(row, ItemColumn(column)) != value;
    if (differs)
        m_undo.push(new ItemChange(*this, row, values, text, merge));
}

void LayoutHandEditor::moveTo(int row, double xMm, double yMm, bool continuing)
{
    if (row < 0 || row >= m_layout.itemCount())
        return;
    const LayoutItem item = m_layout.item(row);
    const double width = m_layout.page().billWidth, height = m_layout.page().billHeight;
    const double x = hundredths(std::clamp(xMm, 0.0, std::max(0.0, width)));
    const double y = hundredths(std::clamp(yMm, 0.0, std::max(0.0, height)));
    const double ppm = StandardEnvelopes::kPixelsPerMm;
    change(row,
           {{ItemColumn::FPrintOfX, x},
            {ItemColumn::FPrintOfY, y},
            {ItemColumn::FFieldOfX, std::round(item.fieldX + (x - item.printX) * ppm)},
            {ItemColumn::FFieldOFY, std::round(item.fieldY + (y - item.printY) * ppm)}},
           QStringLiteral("移动%1").arg(item.caption), continuing);
}

void LayoutHandEditor::nudge(int row, int dxSteps, int dySteps, bool large)
{
    if (row < 0 || row >= m_layout.itemCount())
        return;
    const double step = large ? 1.0 : 0.1;
    const LayoutItem item = m_layout.item(row);
    moveTo(row, item.printX + dxSteps * step, item.printY + dySteps * step);
}

void LayoutHandEditor::setShown(int row, bool shown)
{
    change(row,
           {{ItemColumn::FNotPrint, shown ? QStringLiteral("打印") : QStringLiteral("不打印")}},
           shown ? QStringLiteral("打印项目") : QStringLiteral("不打印项目"), false);
}

void LayoutHandEditor::setFontName(int row, const QString& name)
{
    if (!name.trimmed().isEmpty())
        change(row, {{ItemColumn::FFieldFontName, name.trimmed()}}, QStringLiteral("字体"), false);
}

void LayoutHandEditor::setFontSize(int row, double points)
{
    if (points >= 4 && points <= 72)
        change(row, {{ItemColumn::FFieldFontSize, points}}, QStringLiteral("字号"), false);
}

void LayoutHandEditor::setWrap(int row, double characters)
{
    if (characters >= 1 && characters <= 200)
        change(row, {{ItemColumn::FPrintOfSize, std::round(characters)}},
               QStringLiteral("每行字数"), false);
}

void LayoutHandEditor::setPitch(int row, double mm)
{
    if (mm > 0 && mm <= 50)
        change(row, {{ItemColumn::FPrintOfJJ, hundredths(mm)}}, QStringLiteral("邮编间距"), false);
}

QString LayoutHandEditor::positionText(int row) const
{
    if (row < 0 || row >= m_layout.itemCount())
        return {};
    const LayoutItem item = m_layout.item(row);
    return QStringLiteral("%1  X %2 毫米  Y %3 毫米")
        .arg(item.caption, QString::number(item.printX, 'f', 1),
             QString::number(item.printY, 'f', 1));
}
