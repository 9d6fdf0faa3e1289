/*
 * Turns hand edits of a layout's item rows into undo commands that write to the shared working
 * copy. The setters check their input and pass column and value pairs to change(), which drops
 * edits that alter nothing and pushes the rest; adding or removing a row pushes a command of its
 * own. QUndoStack::push() runs redo() at once, so a pushed edit has already reached the working
 * copy when push() returns. Commands find their item by row number, which holds as long as rows
 * are added and removed through the same stack.
 */
#include "6-envelope/LayoutHandEditor.h"

#include "1-platform/Clock.h"
#include "2-db/StandardEnvelopes.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QSet>
#include <QUndoCommand>
#include <cmath>

namespace {
using ItemColumn = LayoutWorkingCopy::ItemColumn;

// Rounds to two decimals, so 12.3456 becomes 12.35 and repeated 0.1 mm steps do not pile up binary
// remainders.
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
        // The old values are read here, before push() runs redo(), so the command has to be built
        // while the working copy still holds them.
        for (const auto& [column, value] : values)
            m_values.append({column, editor.layout().itemValue(row, ItemColumn(column)), value});
    }

    void redo() override { apply(false); }
    void undo() override { apply(true); }
    // QUndoStack offers a merge only between commands with the same id other than -1. RowChange
    // keeps the default -1, so the cast in mergeWith() meets nothing but an ItemChange.
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const ItemChange*>(other);
        // The newer command's flag decides: a drag's first step carries false and opens a new undo
        // entry, the later ones carry true and fold into it.
        if (!next->m_merge || next->m_row != m_row || next->text() != text())
            return false;
        // Only the after values are taken over, so one undo goes back to the start of the drag: X
        // 10 to 12 and 12 to 15 become 10 to 15. Both commands must hold the same columns, as
        // moves do.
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
        // Emitted once, after the last column is written, so a listener to this signal never reads
        // a half-moved item.
        Q_EMIT m_editor.itemChanged(m_row);
    }

    LayoutHandEditor& m_editor;
    int m_row;
    bool m_merge;
    QList<Value> m_values;
};
// An item row added (or, undone, taken away again), or taken away.
class RowChange : public QUndoCommand
{
public:
    RowChange(LayoutHandEditor& editor, int row, const QVariantList& values, bool adding,
              const QString& text)
        : QUndoCommand(text), m_editor(editor), m_row(row), m_values(values), m_adding(adding)
    {
    }

    void redo() override { apply(m_adding); }
    void undo() override { apply(!m_adding); }

private:
    void apply(bool add)
    {
        if (add)
            m_editor.layout().insertItemRow(m_row, m_values);
        else
            m_editor.layout().removeItemRow(m_row);
        Q_EMIT m_editor.itemsChanged(m_row);
    }

    LayoutHandEditor& m_editor;
    int m_row;
    // A complete row, one value per column as insertItemRow() demands; undoing a removal puts it
    // back from here.
    QVariantList m_values;
    bool m_adding;
};
} // namespace

// Only a reference is kept, so the working copy must outlive the editor.
LayoutHandEditor::LayoutHandEditor(LayoutWorkingCopy& layout, QObject* parent)
    : QObject(parent), m_layout(layout)
{
}

bool LayoutHandEditor::isPlaceable(const LayoutItem& item)
{
    return item.fieldName != EnvelopeControls::kType && item.fieldName != EnvelopeControls::kGuide;
}

// The results are row numbers of the working copy, not positions in the filtered list, so they can
// be passed straight to moveTo() and the setters. They go stale once itemsChanged() is emitted.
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
    // One differing column is enough to push the whole list. Pushing an unchanged one would add an
    // undo step without effect and throw away the redo history.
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
    // std::clamp needs an upper bound not below the lower one, hence the inner max for a negative
    // width. Only the top-left corner is held on the envelope; long text may still reach past the
    // edge.
    const double x = hundredths(std::clamp(xMm, 0.0, std::max(0.0, width)));
    const double y = hundredths(std::clamp(yMm, 0.0, std::max(0.0, height)));
    const double ppm = StandardEnvelopes::kPixelsPerMm;
    // The screen shift comes from the clamped and rounded position, not the requested one: printX
    // 10 moved to 12.5 shifts fieldX by 2.5 mm in pixels, rounded to whole pixels.
    change(row,
           {{ItemColumn::FPrintOfX, x},
            {ItemColumn::FPrintOfY, y},
            {ItemColumn::FFieldOfX, std::round(item.fieldX + (x - item.printX) * ppm)},
            {ItemColumn::FFieldOFY, std::round(item.fieldY + (y - item.printY) * ppm)}},
           QStringLiteral("移动%1").arg(item.caption), continuing);
}

void LayoutHandEditor::nudge(int row, int dxSteps, int dySteps, bool large)
{
    // Checked here as well as in moveTo(), because item() reads the row without a range check of
    // its own.
    if (row < 0 || row >= m_layout.itemCount())
        return;
    const double step = large ? 1.0 : 0.1;
    const LayoutItem item = m_layout.item(row);
    moveTo(row, item.printX + dxSteps * step, item.printY + dySteps * step);
}

void LayoutHandEditor::setShown(int row, bool shown)
{
    // isPrinted() compares with exactly this word, so the text must stay the same in both places.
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
    // A size outside the range is ignored, not pulled to the nearest limit.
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
    // Zero and negative values are ignored here, although LayoutItem reads them as one run without
    // boxes.
    if (mm > 0 && mm <= 50)
        change(row, {{ItemColumn::FPrintOfJJ, hundredths(mm)}}, QStringLiteral("邮编间距"), false);
}

void LayoutHandEditor::setBold(int row, bool bold)
{
    change(row, {{ItemColumn::FFieldFontBold, bold ? 1 : 0}},
           bold ? QStringLiteral("粗体") : QStringLiteral("不用粗体"), false);
}

int LayoutHandEditor::addItem(const QString& prefix, const QString& caption, double wrap,
                              const QString& what, QString* refusal)
{
    // A new row needs the page's FPostItemID. In this case -1 comes back with *refusal left
    // untouched.
    if (!m_layout.hasPage())
        return -1;
    if (m_layout.itemCount() >= kMaxItems) {
        if (refusal)
            *refusal = QStringLiteral("一个信封类型最多有%1个项目，请先删除不用的文字或日期。")
                           .arg(kMaxItems);
        return -1;
    }
    QSet<QString> taken;
    for (int row = 0; row < m_layout.itemCount(); ++row)
        taken.insert(m_layout.item(row).fieldName);
    // Takes the lowest free number: with 1 and 3 in use for this prefix, the new item gets 2.
    int n = 1;
    while (taken.contains(prefix + QString::number(n)))
        ++n;
    // FID stays an empty value, which reads as 0; commitItems() takes such a row for a new one and
    // inserts it.
    QVariantList values(LayoutWorkingCopy::ItemColumnCount);
    values[ItemColumn::FPostItemID] = m_layout.page().postItemId;
    values[ItemColumn::FFieldName] = QString(prefix + QString::number(n));
    values[ItemColumn::FFieldCaption] = caption;
    values[ItemColumn::FNotVisible] = 0;
    values[ItemColumn::FNotPrint] = QStringLiteral("打印");
    values[ItemColumn::FFieldLenSize] = 0;
    for (ItemColumn c : {ItemColumn::FFieldOfX, ItemColumn::FFieldOFY, ItemColumn::FFieldOFW,
                         ItemColumn::FFieldOFH})
        values[c] = 0.0;
    values[ItemColumn::FFieldForeColor] = 0;
    values[ItemColumn::FFieldBackColor] = 0xFFFFFF;
    values[ItemColumn::FFieldStyleColor] = 0;
    values[ItemColumn::FFieldFontName] = QStringLiteral("宋体");
    values[ItemColumn::FFieldFontSize] = 12.0;
    values[ItemColumn::FPrintOfX] = 10.0;
    values[ItemColumn::FPrintOfY] = 10.0;
    values[ItemColumn::FPrintOfJJ] = 0.0;
    values[ItemColumn::FPrintOfSize] = wrap;
    values[ItemColumn::FFieldFontBold] = 0;
    // Read before the push, which already inserts the row and raises the count.
    const int row = m_layout.itemCount();
    m_undo.push(new RowChange(*this, row, values, true, what));
    return row;
}

int LayoutHandEditor::addFixedText(const QString& text, QString* refusal)
{
    // Blank text becomes a placeholder word, so a new item can be seen and picked; longer text is
    // cut to 200 characters.
    const QString words = text.trimmed().isEmpty() ? QStringLiteral("文字") : text.trimmed();
    return addItem(EnvelopeControls::kFixedTextPrefix, words.left(200), 40,
                   QStringLiteral("添加文字"), refusal);
}

int LayoutHandEditor::addPrintDate(QString* refusal)
{
    // A date item's caption column holds its format, not its text; setDateFormat() later rewrites
    // the same column.
    return addItem(EnvelopeControls::kPrintDatePrefix, EnvelopeControls::printDateFormats().first(),
                   20, QStringLiteral("添加日期"), refusal);
}

bool LayoutHandEditor::removeItem(int row)
{
    if (row < 0 || row >= m_layout.itemCount() ||
        !EnvelopeControls::isPrintOnly(m_layout.item(row).fieldName))
        return false;
    // The row's values and name are read before push() takes the row away.
    m_undo.push(new RowChange(*this, row, m_layout.itemRow(row), false,
                              QStringLiteral("删除%1").arg(itemName(m_layout.item(row)))));
    return true;
}

void LayoutHandEditor::setText(int row, const QString& text)
{
    // Unlike addFixedText(), blank or overlong text is refused and the old words stay.
    const QString words = text.trimmed();
    if (row >= 0 && row < m_layout.itemCount() &&
        EnvelopeControls::isFixedText(m_layout.item(row).fieldName) && !words.isEmpty() &&
        words.size() <= 200)
        change(row, {{ItemColumn::FFieldCaption, words}}, QStringLiteral("文字"), false);
}

void LayoutHandEditor::setDateFormat(int row, const QString& format)
{
    if (row >= 0 && row < m_layout.itemCount() &&
        EnvelopeControls::isPrintDate(m_layout.item(row).fieldName) &&
        EnvelopeControls::printDateFormats().contains(format))
        change(row, {{ItemColumn::FFieldCaption, format}}, QStringLiteral("日期格式"), false);
}

QString LayoutHandEditor::itemName(const LayoutItem& item)
{
    // A date's caption is only a format, so the name shows today's date written in it.
    if (EnvelopeControls::isPrintDate(item.fieldName))
        return QStringLiteral("日期（%1）")
            .arg(EnvelopePrintout::printOnlyText(item, Clock::today()).value_or(QString()));
    return item.caption;
}

QString LayoutHandEditor::positionText(int row) const
{
    if (row < 0 || row >= m_layout.itemCount())
        return {};
    const LayoutItem item = m_layout.item(row);
    // Positions are kept to two decimals but shown with one, so 73.64 reads 73.6.
    return QStringLiteral("%1  X %2 毫米  Y %3 毫米")
        .arg(itemName(item), QString::number(item.printX, 'f', 1),
             QString::number(item.printY, 'f', 1));
}
