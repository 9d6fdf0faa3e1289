#pragma once

#include <QComboBox>

// An editable drop-down list that reports when its list is about to open and
// when Enter is pressed in it. Text typed is never completed or inserted by
// the list itself, and leaving the box never chooses an entry: `activated`
// means the operator picked one.
class DropDownList : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent = nullptr);

    void showPopup() override;
    // Whether the text is that of the chosen entry (picked, not typed).
    bool entryChosen() const;

Q_SIGNALS:
    void aboutToDropDown();
    // Set *consumed to false to let the key go on (the focus stays).
    void enterPressed(bool* consumed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
