#include "widgets/DropDownList.h"

#include <QKeyEvent>
#include <QLineEdit>

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(20);
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
    // Leaving the box must not choose the entry that the text happens to
    // match: only the operator's own pick (list, arrow keys) chooses one.
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}

void DropDownList::showPopup()
{
    Q_EMIT aboutToDropDown();
    QComboBox::showPopup();
}

bool DropDownList::entryChosen() const
{
    return currentIndex() >= 0 && itemText(currentIndex()) == currentText();
}

bool DropDownList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bool consumed = true;
            Q_EMIT enterPressed(&consumed);
            return true; // the list never acts on Enter itself
        }
    }
    return QComboBox::eventFilter(watched, event);
}
