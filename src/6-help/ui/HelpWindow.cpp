/*
 * Shows the help pages in a browser beside a searchable list of their titles. Pages are loaded by
 * the currentItemChanged handler, from the page name stored in the list item; openPage() and
 * search() just move the selection. search() hides rows that don't match rather than removing
 * them, so clearing the box brings them back. showPage() manages the single shared window and its
 * lifetime.
 */
#include "6-help/ui/HelpWindow.h"

#include "4-widgets/WindowLook.h"
#include "6-help/HelpTopics.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int kPageRole = Qt::UserRole;

// The text of a page without its markup, for the search.
QString plainText(const QString& page)
{
    // Letting QTextDocument parse the page keeps tags and attributes out of the result, so a
    // search cannot match the markup.
    QTextDocument document;
    document.setHtml(HelpTopics::pageHtml(page));
    return document.toPlainText();
}
} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("软件操作教程"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("HelpSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索帮助"));
    m_search->setClearButtonEnabled(true);

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    for (const QString& page : HelpTopics::pages()) {
        auto* item = new QListWidgetItem(HelpTopics::pageTitle(page), m_contents);
        item->setData(kPageRole, page);
    }

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    m_text->setOpenExternalLinks(true);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_contents);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 560});

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The item is null when a search matches nothing and the selection is cleared; search()
        // then writes its own text.
        if (!item)
            return;
        m_text->setHtml(HelpTopics::pageHtml(item->data(kPageRole).toString()));
        if (!m_search->text().isEmpty())
            m_text->find(m_search->text());
    });
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::search);

    ResizeWithinScreen(this, {860, 560});
}

HelpWindow* HelpWindow::showPage(QWidget* parent, const QString& page)
{
    // One help window; over a modal window it belongs to that window, which
    // would otherwise block it.
    static QPointer<HelpWindow> window;
    if (window && window->parentWidget() != parent)
        delete window.data();
    // Deleting the window above, or closing it with WA_DeleteOnClose, resets the QPointer to null,
    // so a new window is made under the current parent. The returned pointer is valid only as long
    // as that window lives.
    if (!window) {
        window = new HelpWindow(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->openPage(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void HelpWindow::openPage(const QString& page)
{
    // Cleared first: if a search was active, textChanged runs search() with an empty text and
    // unhides every row before one is selected. A page that isn't in the list leaves the selection
    // as it is.
    m_search->clear();
    for (int row = 0; row < m_contents->count(); ++row)
        if (m_contents->item(row)->data(kPageRole).toString() == page)
            m_contents->setCurrentRow(row);
}

QString HelpWindow::currentPage() const
{
    const QListWidgetItem* item = m_contents->currentItem();
    return item ? item->data(kPageRole).toString() : QString();
}

void HelpWindow::search(const QString& text)
{
    const QString wanted = text.trimmed();
    QListWidgetItem* firstShown = nullptr;
    for (int row = 0; row < m_contents->count(); ++row) {
        QListWidgetItem* item = m_contents->item(row);
        // An empty search stops at the first test; otherwise each change of the text parses every
        // page again.
        const bool shown =
            wanted.isEmpty() ||
            plainText(item->data(kPageRole).toString()).contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    QListWidgetItem* current = m_contents->currentItem();
    // The page on view stays as long as it still matches. Otherwise the first match is selected,
    // or with no match the selection is cleared and a message shown, with the typed text escaped
    // so that angle brackets appear as typed.
    if (!current || current->isHidden()) {
        m_contents->setCurrentItem(firstShown);
        if (!firstShown)
            m_text->setHtml(QStringLiteral("<p>没有找到“%1”。</p>").arg(wanted.toHtmlEscaped()));
    } else if (!wanted.isEmpty()) {
        // find() searches on from the cursor, so without this move a further letter could skip
        // past the first occurrence.
        m_text->moveCursor(QTextCursor::Start);
        m_text->find(wanted);
    }
}
