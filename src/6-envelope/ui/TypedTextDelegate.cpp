/*
 * Copies an editor's text to the model if it differs from the stored value's text, converting it
 * to a number where the column calls for one.
 */
#include "6-envelope/ui/TypedTextDelegate.h"

#include "6-envelope/NudgeFolding.h"

#include <QMetaProperty>
#include <QWidget>

TypedTextDelegate::TypedTextDelegate(QSet<int> numberColumns, QObject* parent)
    : QStyledItemDelegate(parent), m_numberColumns(std::move(numberColumns))
{
}

void TypedTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    // The property its class marks as USER, such as the text of a QLineEdit; an editor without one
    // writes nothing.
    const QMetaProperty user = editor->metaObject()->userProperty();
    if (!user.isValid())
        return;
    const QString text = user.read(editor).toString();
    if (text == index.data(Qt::EditRole).toString())
        return;
    double number = 0;
    if (m_numberColumns.contains(index.column()) && NudgeFolding::isNumber(text, &number))
        model->setData(index, number, Qt::EditRole);
    else
        model->setData(index, text, Qt::EditRole);
}
