#pragma once

#include <QString>

class QPushButton;

// The two-step buttons of the maintenance windows: "增  加" becomes "保  存"
// (and "关  闭" becomes "取  消") while a new record is typed; "修  改" becomes
// "保  存" while a record is edited. The window keeps which of its controls
// are enabled; this keeps the step and the captions that show it.
class AddEditButtons
{
public:
    enum class Mode
    {
        Idle,
        Adding,
        Editing
    };

    static inline const QString kAdd = QStringLiteral("增  加");
    static inline const QString kEdit = QStringLiteral("修  改");
    static inline const QString kSave = QStringLiteral("保  存");
    static inline const QString kClose = QStringLiteral("关  闭");
    static inline const QString kCancel = QStringLiteral("取  消");

    AddEditButtons(QPushButton* add, QPushButton* edit, QPushButton* close);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

private:
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_close;
    Mode m_mode = Mode::Idle;
};
