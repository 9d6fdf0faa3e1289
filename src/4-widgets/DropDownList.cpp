#include "4-widgets/DropDownList.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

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

void DropDownList::setSuggestionSource(SuggestionSource source)
{
    m_source = std::move(source);
    if (m_completer)
        return;
    m_suggestions = new QStringListModel(this);
    // The source has already chosen the matches: the completer shows them as
    // they are and never completes the text inline.
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    m_completer->setMaxVisibleItems(maxVisibleItems());
    // Attached to the line edit, not the box: the box would otherwise look the
    // picked text up in its own entries and choose one by itself.
    lineEdit()->setCompleter(m_completer);
    m_completer->popup()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DropDownList::offerSuggestions);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &DropDownList::suggestionPicked);
}

QStringList DropDownList::suggestions() const
{
    return m_suggestions ? m_suggestions->stringList() : QStringList();
}

void DropDownList::offerSuggestions(const QString& typed)
{
    if (!m_source)
        return;
    const QStringList found = typed.isEmpty() ? QStringList() : m_source(typed);
    m_suggestions->setStringList(found);
    if (found.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

void DropDownList::suggestionPicked(const QString& text)
{
    // The line edit sets the text after this signal; the pick is reported
    // once the text stands.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            if (lineEdit()->text() != text)
                lineEdit()->setText(text);
            Q_EMIT suggestionChosen(text);
        },
        Qt::QueuedConnection);
}

void DropDownList::showPopup()
{
    if (m_completer)
        m_completer->popup()->hide();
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
            if (m_completer && watched == m_completer->popup()) {
                QAbstractItemView* popup = m_completer->popup();
                const QModelIndex current = popup->currentIndex();
                if (current.isValid() && popup->selectionModel()->isSelected(current))
                    return false; // the operator picks the highlighted match
                m_completer->popup()->hide();
            }
            bool consumed = true;
            Q_EMIT enterPressed(&consumed);
            return true; // the list never acts on Enter itself
        }
    }
    return QComboBox::eventFilter(watched, event);
}
