/*
 * Presents the page row of a LayoutWorkingCopy as a table of one row and keeps no values of its
 * own. Reads and edits pass straight to the working copy, and its pageChanged signal comes back as
 * dataChanged for the whole row.
 */
#include "6-envelope/PageRowModel.h"

PageRowModel::PageRowModel(LayoutWorkingCopy* layout, QObject* parent)
    : QAbstractTableModel(parent), m_layout(layout)
{
    connect(layout, &LayoutWorkingCopy::pageChanged, this, &PageRowModel::pageChanged);
}

int PageRowModel::rowCount(const QModelIndex& parent) const
{
    // m_layout is a QPointer and turns null when the working copy is destroyed; the table then has
    // no rows.
    return parent.isValid() || !m_layout || !m_layout->hasPage() ? 0 : 1;
}

int PageRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : LayoutWorkingCopy::PageColumnCount;
}

QVariant PageRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_layout || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_layout->pageValue(LayoutWorkingCopy::PageColumn(index.column()));
}

bool PageRowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The two id columns are refused here, because flags() marks each valid cell as editable.
    if (!index.isValid() || !m_layout || role != Qt::EditRole ||
        index.column() == LayoutWorkingCopy::PageFPostID ||
        index.column() == LayoutWorkingCopy::PageFPostItemID)
        return false;
    const auto column = LayoutWorkingCopy::PageColumn(index.column());
    const QVariant before = m_layout->pageValue(column);
    // Nullness and type are compared too, since QVariant can call an int 1 and a double 1.0 equal.
    if (before.isNull() == value.isNull() && before.typeId() == value.typeId() && before == value)
        return true;
    // While this is set, pageChanged() ignores the working copy's signal, so an edit announces its
    // own cell and not the whole row.
    m_writing = true;
    m_layout->setPageValue(column, value);
    m_writing = false;
    Q_EMIT dataChanged(index, index, {Qt::EditRole, Qt::DisplayRole});
    return true;
}

Qt::ItemFlags PageRowModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                           : Qt::NoItemFlags;
}

void PageRowModel::pageChanged()
{
    // A whole-row change (load, discard) from outside: every box shows it again.
    if (m_writing || rowCount() == 0)
        return;
    Q_EMIT dataChanged(index(0, 0), index(0, LayoutWorkingCopy::PageColumnCount - 1));
}
