#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTextBrowser;

// The program's help window: the contents (every help page by its title) on
// the left, the page on the right, and a search box that keeps in the
// contents only the pages containing what was typed.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows page in the one help window over parent (made when needed) and
    // brings it to the front.
    static HelpWindow* showPage(QWidget* parent, const QString& page);

    void openPage(const QString& page);
    QString currentPage() const;

private:
    void search(const QString& text);

    QLineEdit* m_search;
    QListWidget* m_contents;
    QTextBrowser* m_text;
};
