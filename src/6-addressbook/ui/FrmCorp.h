#pragma once

#include "6-addressbook/Recipient.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/RecipientGridRows.h"

#include <QDialog>
#include <functional>

class DataGrid;
class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;

// The address book: every recipient in a grid, filtered by one field, sorted
// by a click on a caption, added, edited, deleted and exported. In picking
// mode ("选择收信人信息") the operator chooses one recipient for the envelope
// form; in maintaining mode ("收信人信息设置") the window keeps the address book.
class FrmCorp : public QDialog, public RecipientGridRows
{
    Q_OBJECT
public:
    enum class Mode
    {
        Maintain,
        Pick
    };
    // The window's caption in each mode.
    static inline const QString kMaintainTitle = QStringLiteral("收信人信息设置");
    static inline const QString kPickTitle = QStringLiteral("选择收信人信息");

    // Receives the chosen recipient in picking mode.
    using PickHandler = std::function<void(const Recipient&)>;

    explicit FrmCorp(Mode mode, PickHandler onPick = {}, QWidget* parent = nullptr);

    bool pickingMode() const { return m_picking; }
    DataGrid* grid() const { return m_grid; }

    // Toolbar commands.
    void ReloadRecipientList();
    void PickRecipient();
    void addRecipient();
    void editRecipient();
    void deleteRecipient();
    void exportList();
    // 加入批量打印: queues the selected rows, or every row the filter shows.
    void queueForBatch();

Q_SIGNALS:
    // 导入收信人: the navigator opens the import window; the list reloads after.
    void importRequested();

public:
    // RecipientGridRows: the entry dialog's writes into the grid.
    void appendRecipientRow(const QStringList& tenTexts) override;
    void replaceCurrentRecipientRow(const QStringList& nineTexts) override;

private:
    // The filter's columns stay in memory while the list is open.
    RecipientTextIndex::InUse m_searchColumns;
    void conditionChosen(int index);
    void filterTextChanged();
    // The whole list of a filter whose first screen is shown.
    void showEveryMatch(const QString& column, const QString& text);
    void rowDoubleClicked(int column, int row);
    void characterTyped();
    void showEntryDialog(const QStringList* editRow);
    bool isDataRow(int row) const;

    bool m_picking = false;
    PickHandler m_onPick;
    DataGrid* m_grid;
    QComboBox* m_conditions;
    QLineEdit* m_text;
    QGroupBox* m_filterFrame;
    QGroupBox* m_listFrame;
    QAction* m_pick;
    QAction* m_queue;
    QAction* m_import;
    QString m_column;
};
