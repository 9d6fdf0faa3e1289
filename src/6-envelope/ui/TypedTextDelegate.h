#pragma once

#include <QSet>
#include <QStyledItemDelegate>

// Writes what the operator typed into a bound box back to the model: in a
// number column a text that reads as a number is stored as that number, any
// other text (empty included) as typed, so the commit can refuse it. A box
// whose text still reads as the stored value writes nothing.
class TypedTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TypedTextDelegate(QSet<int> numberColumns, QObject* parent = nullptr);

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    QSet<int> m_numberColumns;
};
