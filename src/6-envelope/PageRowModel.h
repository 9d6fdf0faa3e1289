#pragma once

#include "6-envelope/LayoutWorkingCopy.h"

#include <QAbstractTableModel>
#include <QPointer>

// The working copy's page row seen as a one-row table, so that the settings
// dialog binds its page boxes with the same mapper as the item boxes. Writes
// go straight into the working copy as pending changes.
class PageRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PageRowModel(LayoutWorkingCopy* layout, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void pageChanged();

    QPointer<LayoutWorkingCopy> m_layout;
    bool m_writing = false;
};
