/*
 * Declares a modal dialog that lists sender profiles in a grid and edits one at a time in a group
 * of boxes. The current step, idle, adding or editing, lives in m_steps and governs what the
 * buttons do. The widgets are created in the constructor with Qt parents, which delete them, so
 * the raw pointers own nothing.
 */
#pragma once

#include "4-widgets/AddEditButtons.h"

#include <QDialog>
#include <optional>

class DataGrid;
class FitScrollArea;
class LinkLabel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "寄信人档案信息维护": the sender profiles, which also decide which envelope
// types the envelope form offers. Add and edit are two-step buttons.
class FrmBankIDManager : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBankIDManager(QWidget* parent = nullptr);

    using Mode = AddEditButtons::Mode;
    // Events can arrive before the constructor has filled m_steps; they see Idle.
    Mode mode() const { return m_steps ? m_steps->mode() : Mode::Idle; }
    DataGrid* grid() const { return m_grid; }

    enum class PointerZone
    {
        Background,
        EntryGroup
    };
    void pointerOver(PointerZone zone);

Q_SIGNALS:
    // The link under the grid asks for the envelope size comparison.
    void sizeComparisonRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTypes();
    void reloadGrid();
    void showRow(int row);
    void setMode(Mode mode);
    void firstButton();
    void secondButton();
    void remove();
    void exportSheet();
    bool saveChecked();
    void saveAdding();
    void saveEditing();
    bool isDataRow(int row) const;

    // Optional because it is built from three buttons that the constructor creates first.
    std::optional<AddEditButtons> m_steps;
    QGroupBox* m_entry;
    FitScrollArea* m_entryScroll;
    QComboBox* m_types;
    QLineEdit* m_corp;
    QLineEdit* m_address;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_tel;
    QLineEdit* m_id;
    LinkLabel* m_link;
    QLabel* m_explanation;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_export;
    QPushButton* m_close;
    QGroupBox* m_listGroup;
    DataGrid* m_grid;
};
