#pragma once

#include "6-envelope/LayoutHandEditor.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QDialog>

class LayoutCanvas;
namespace EnvelopeTypeStore {
struct Result;
}
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// 信封类型管理: the types an office makes itself, beside the six standard
// ones. The type commands (新建, 复制, 重命名, 删除, size, feed, picture) are
// written at once through EnvelopeTypeStore; the layout by hand stays in a
// working copy, with undo and redo, until 保存版面 (closing or choosing
// another type asks about unsaved changes). The standard types are shown but
// not changed: they can be copied.
class FrmEnvelopeTypes : public QDialog
{
    Q_OBJECT

public:
    explicit FrmEnvelopeTypes(int postId = 0, QWidget* parent = nullptr);

    int currentPostId() const { return m_postId; }
    LayoutHandEditor& editor() { return m_editor; }
    LayoutCanvas* canvas() const { return m_canvas; }

    void chooseType(int postId);
    void showMadeType(const EnvelopeTypeStore::Result& made);
    void newType();
    void copyType();
    void renameType();
    void deleteType();
    void applySize();
    void setFeed(int fangXiang);
    void choosePicture();
    void removePicture();
    bool saveLayout();
    // 添加文字, 添加日期, 删除项目: fixed texts and the date of printing.
    void addFixedText();
    void addPrintDate();
    void removeItem();
    void exportType(); // 导出类型
    void importType(); // 导入类型

    // The close box, Esc and 关闭: unsaved layout edits are asked about first.
    void reject() override;

private:
    void buildControls();
    void scrollWhereTooSmall();
    void fillTypes();
    void showType(int postId);
    void showItem(int row);
    void fillItems();
    // Unsaved layout edits: saved, dropped, or false when the operator cancels.
    bool settlePendingLayout();
    QString freeName(const QString& wanted) const;
    void refreshPage();
    bool isOwn() const;
    QString currentName() const;

    LayoutWorkingCopy m_layout;
    LayoutHandEditor m_editor;
    int m_postId = 0;
    bool m_filling = false;

    QListWidget* m_types = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QRadioButton* m_feed1 = nullptr;
    QRadioButton* m_feed2 = nullptr;
    QListWidget* m_items = nullptr;
    QComboBox* m_font = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QSpinBox* m_wrap = nullptr;
    QDoubleSpinBox* m_pitch = nullptr;
    QCheckBox* m_bold = nullptr;
    QLabel* m_textLabel = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_dateFormat = nullptr;
    QPushButton* m_removeItem = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_standardNote = nullptr;
    QWidget* m_settings = nullptr;     // all but the buttons, which scrolls on a small screen
    QBoxLayout* m_buttonRow = nullptr; // below the settings where they scroll
    LayoutCanvas* m_canvas = nullptr;
    QList<QWidget*> m_ownOnly;
};
