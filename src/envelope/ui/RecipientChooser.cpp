/*
 * Shows the matches of one lookup as rows of a modal list and gives back the position of the row
 * picked. Rows are added in the order of the matches and are not sorted, so a row number is also
 * an index into the caller's list.
 */
#include "envelope/ui/RecipientChooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RecipientChooser::RecipientChooser(const QList<RecipientLookup::Match>& matches, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RecipientChooser"));
    setWindowTitle(QStringLiteral("选择收信人"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("找到多位相符的收信人，请选择一位：")));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LstMatches"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        {QStringLiteral("收信人姓名"), QStringLiteral("收信人单位"), QStringLiteral("收信人地址")});
    // The tree owns each item through its parent argument, so none is deleted here.
    for (const auto& m : matches)
        new QTreeWidgetItem(m_list, {m.name, m.organisation, m.address});
    // Widths from the first rows: measuring hundreds of rows of Chinese text
    // would cost more than the search.
    m_list->header()->setResizeContentsPrecision(50);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Without stretching, the header's length is the sum of the columns, which the minimum width
    // below relies on: 700 gives 730, while 1000 is held at 900 and scrolls.
    m_list->header()->setStretchLastSection(false);
    // With the first row current, confirming at once returns 0. An empty list has no current item
    // and chosen() gives -1.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确  定"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("CmdOk"));
    buttons->addButton(QStringLiteral("取  消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Double-clicking a row, or the platform's activation key, confirms like the button.
    connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);
    // Wide enough for every column without scrolling sideways.
    m_list->setMinimumWidth(qMin(900, m_list->header()->length() + 30));
}

int RecipientChooser::chosen() const
{
    return m_list->indexOfTopLevelItem(m_list->currentItem());
}

int RecipientChooser::choose(const QList<RecipientLookup::Match>& matches, QWidget* parent)
{
    RecipientChooser chooser(matches, parent);
    return chooser.exec() == QDialog::Accepted ? chooser.chosen() : -1;
}
