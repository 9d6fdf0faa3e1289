#pragma once

#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariantList>

// The envelope form's working copy of one type's layout: the page row
// (mRsPageSet) and the item rows in ascending FID order (mRsFieldSet), held in
// memory with deferred writing. Edits stay pending until committed or
// discarded as a whole; readers (the print engine, the control placement) see
// them as they stand. The model's rows are the item rows and its columns the
// item columns, so a settings dialog can bind editors with QDataWidgetMapper.
class LayoutWorkingCopy : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum ItemColumn
    {
        FID,
        FPostItemID,
        FFieldName,
        FFieldCaption,
        FNotVisible,
        FNotPrint,
        FFieldLenSize,
        FFieldOfX,
        FFieldOFY,
        FFieldOFW,
        FFieldOFH,
        FFieldForeColor,
        FFieldBackColor,
        FFieldStyleColor,
        FFieldFontName,
        FFieldFontSize,
        FPrintOfX,
        FPrintOfY,
        FPrintOfJJ,
        FPrintOfSize,
        FFieldFontBold,
        ItemColumnCount
    };
    enum PageColumn
    {
        PageFPostID,
        PageFPostItemID,
        FBackPic,
        FBillWidth,
        FBillHeight,
        FBillLeft,
        FBillTop,
        FBillFangXiang,
        FSetting1,
        PageColumnCount
    };
    static QString itemColumnName(int column);
    static QString pageColumnName(int column);

    explicit LayoutWorkingCopy(QObject* parent = nullptr);

    // Replace the page set with the first page row of the type (none: hasPage()
    // false). Returns false only on a database error.
    bool loadPage(int postId, QString* error = nullptr);
    // Replace the item set with the rows owned by postItemId, in FID order.
    bool loadItems(int postItemId, QString* error = nullptr);
    void clear();

    bool hasPage() const { return !m_page.isEmpty(); }
    int itemCount() const { return int(m_items.size()); }

    QVariant pageValue(PageColumn column) const;
    void setPageValue(PageColumn column, const QVariant& value);
    QVariant itemValue(int row, ItemColumn column) const;
    bool setItemValue(int row, ItemColumn column, const QVariant& value);
    // Every column of an item row, and item rows added or taken away (the
    // layout by hand's fixed texts and dates). A row added has no FID until
    // committed; a row put back keeps the FID it had.
    QVariantList itemRow(int row) const { return m_items.value(row); }
    void insertItemRow(int row, const QVariantList& values);
    void removeItemRow(int row);

    // Typed views of the rows as they stand, pending edits included.
    PrintLayout page() const;
    LayoutItem item(int row) const;
    QList<LayoutItem> items() const;

    bool isPagePending() const { return m_page != m_pageSaved; }
    bool areItemsPending() const { return m_items != m_itemsSaved; }

    // Writes only the changed columns of changed rows, each set in one
    // transaction. commit() writes the page set first: when the items then
    // fail, the page stays written and the items stay pending.
    bool commitPage(QString* error = nullptr);
    bool commitItems(QString* error = nullptr);
    bool commit(QString* error = nullptr);
    // True when the type's rows in the database are no longer those this
    // copy was read from (another window or desk saved the type meanwhile):
    // committing then would write its stale values over theirs.
    bool changedElsewhere(QString* error = nullptr) const;
    void discardPage();
    void discardItems();
    void discard();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void pageChanged();

private:
    QVariantList m_page, m_pageSaved;
    QList<QVariantList> m_items, m_itemsSaved;
};
