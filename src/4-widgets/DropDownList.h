#pragma once

#include <QComboBox>
#include <functional>

class QCompleter;
class QStringListModel;

// An editable drop-down list that reports when its list is about to open and
// when Enter is pressed in it. Text typed is never inserted by the list
// itself, and leaving the box never chooses an entry: `activated` and
// `suggestionChosen` mean the operator picked one.
//
// With a suggestion source the box offers matches under the text as the
// operator types; the source is asked for a bounded number of them on each
// edit, so nothing is read up front.
class DropDownList : public QComboBox
{
    Q_OBJECT
public:
    using SuggestionSource = std::function<QStringList(const QString& typed)>;

    explicit DropDownList(QWidget* parent = nullptr);

    void showPopup() override;
    // Whether the text is that of the chosen entry (picked, not typed).
    bool entryChosen() const;

    void setSuggestionSource(SuggestionSource source);
    // The matches offered for the text typed last (empty before any typing).
    QStringList suggestions() const;
    QCompleter* suggestionCompleter() const { return m_completer; }

Q_SIGNALS:
    void aboutToDropDown();
    // Set *consumed to false to let the key go on (the focus stays).
    void enterPressed(bool* consumed);
    // The operator picked one of the offered matches.
    void suggestionChosen(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerSuggestions(const QString& typed);
    void suggestionPicked(const QString& text);

    SuggestionSource m_source;
    QStringListModel* m_suggestions = nullptr;
    QCompleter* m_completer = nullptr;
};
