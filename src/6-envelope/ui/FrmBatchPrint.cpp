/*
 * Shows the batch queue in a grid and sends it to a printer or a PDF file with one envelope type
 * and sender. reloadQueue() fills m_entries and the grid together, so a grid row is also an index
 * into m_entries. Printing passes from printOnPrinter(), which asks where, to printBatch(), which
 * takes the desk lock, reads the queue again and hands it to BatchPrintRun. Previewing goes
 * through a signal, whose receiver can fetch the envelope, layout and picture from here. Both load
 * the layout through loadLayout(), which keeps the last one in m_layout.
 */
#include "6-envelope/ui/FrmBatchPrint.h"

#include "1-platform/MessageBox.h"
#include "2-db/DeskExclusiveWork.h"
#include "4-widgets/GridLook.h"
#include "4-widgets/WindowLook.h"
#include "6-addressbook/SenderProfiles.h"
#include "6-envelope/BatchPrintRun.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/ui/PdfSavedNotice.h"
#include "6-envelope/ui/PrintChoiceQuestion.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "6-envelope/ui/QtEnvelopeOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kCaption = kProgramCaption;

// Travels as the item data of the sender box, so the type's id and the sender's details come from
// the same profile.
struct SenderChoice
{
    int postId = 0;
    BatchPrintRun::Sender sender;
};

QPushButton* batchButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

// Needed for QVariant::fromValue and value<SenderChoice>(). It has to stand at global scope,
// outside the unnamed namespace, and before the first use of either.
Q_DECLARE_METATYPE(SenderChoice)

FrmBatchPrint::FrmBatchPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBatchPrint"));
    setWindowTitle(QStringLiteral("批量打印"));
    setModal(true);

    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("GridQueue"));
    m_list->setColumnCount(6);
    m_list->setHorizontalHeaderLabels({QStringLiteral("收信人姓名"), QStringLiteral("称呼"),
                                       QStringLiteral("单位名称"), QStringLiteral("地址"),
                                       QStringLiteral("联系电话"), QStringLiteral("邮政编码")});
    // Several rows can be selected for removal, while the preview uses the current row.
    ApplyGridLook(m_list, QAbstractItemView::ExtendedSelection);
    m_list->horizontalHeader()->setStretchLastSection(true);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LblCount"));
    m_senders = new QComboBox(this);
    m_senders->setObjectName(QStringLiteral("CmbSender"));
    m_saveToHistory = new QCheckBox(QStringLiteral("打印后保存到历史信封"), this);
    m_saveToHistory->setObjectName(QStringLiteral("ChkSaveHistory"));
    m_saveToHistory->setChecked(true);

    QPushButton* preview = batchButton(this, "CmdPreview", QStringLiteral("预览"));
    QPushButton* remove = batchButton(this, "CmdRemove", QStringLiteral("移出队列"));
    QPushButton* clear = batchButton(this, "CmdClear", QStringLiteral("清空队列"));
    QPushButton* print = batchButton(this, "CmdPrint", QStringLiteral("打印"));
    QPushButton* exit = batchButton(this, "CmdExit", QStringLiteral("退出"));

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("信封类型与寄信人："), this));
    side->addWidget(m_senders);
    side->addWidget(m_saveToHistory);
    side->addWidget(new QLabel(QStringLiteral("选中队列中的信封后点击“预览”（或双击它），\n"
                                              "可以看到它打印出来的样子。"),
                               this));
    side->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {preview, remove, clear, print, exit})
        buttons->addWidget(b);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_count);
    left->addWidget(m_list, 1);
    top->addLayout(left, 3);
    top->addLayout(side, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    ApplyWindowLook(this, new CaptionSkin(this));
    ResizeWithinScreen(this, {900, 520});

    connect(preview, &QPushButton::clicked, this, &FrmBatchPrint::showPreview);
    connect(remove, &QPushButton::clicked, this, &FrmBatchPrint::removeSelected);
    connect(clear, &QPushButton::clicked, this, &FrmBatchPrint::clearQueue);
    connect(print, &QPushButton::clicked, this, &FrmBatchPrint::printOnPrinter);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &FrmBatchPrint::showPreview);

    fillSenders();
    reloadQueue();
}

// On an error the box stays empty and its index is -1, which senderChosen() and loadLayout() then
// refuse. Otherwise the first profile added becomes the current one.
void FrmBatchPrint::fillSenders()
{
    QList<SenderProfiles::TypedSender> profiles;
    QString error;
    if (!SenderProfiles::allSenders(&profiles, &error)) {
        MessageBox::error(this, error);
        return;
    }
    for (const SenderProfiles::TypedSender& p : profiles) {
        SenderChoice c;
        c.postId = p.postId;
        c.sender = {p.postName, p.sender.ownCorp, p.sender.ownAdd, p.sender.ownZipCode};
        m_senders->addItem(c.sender.typeName + QStringLiteral(" — ") + c.sender.ownCorp,
                           QVariant::fromValue(c));
    }
}

void FrmBatchPrint::reloadQueue()
{
    QString error;
    if (!BatchQueue::list(&m_entries, &error)) {
        MessageBox::error(this, error);
        return;
    }
    m_list->setRowCount(int(m_entries.size()));
    for (int r = 0; r < m_entries.size(); ++r) {
        const BatchQueue::Entry& e = m_entries[r];
        const QStringList texts{e.name,    e.formOfAddress, e.organisation,
                                e.address, e.phone,         e.postalCode};
        // The table owns its items and deletes the one a new item replaces, so repeated reloads
        // need no clearing.
        for (int c = 0; c < texts.size(); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    m_count->setText(QStringLiteral("批量打印队列中共有 %1 个信封").arg(m_entries.size()));
    // A current row that survived the reload is kept; the first row is chosen when there is none,
    // as on opening.
    if (!m_entries.isEmpty() && m_list->currentRow() < 0)
        m_list->setCurrentCell(0, 0);
}

// Turns grid rows into database row ids, which still name the same envelopes if the queue has
// changed since it was shown. A row beyond m_entries is skipped.
QList<qint64> FrmBatchPrint::selectedRowIds() const
{
    QList<qint64> ids;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        if (index.row() < m_entries.size())
            ids.append(m_entries[index.row()].rowId);
    return ids;
}

void FrmBatchPrint::removeSelected()
{
    const QList<qint64> ids = selectedRowIds();
    if (ids.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择要移出队列的信封！"), kCaption);
        return;
    }
    QString error;
    if (!BatchQueue::remove(ids, &error))
        MessageBox::error(this, QStringLiteral("移出失败：") + error);
    // Also after a failure, so the grid shows what the queue really holds.
    reloadQueue();
}

void FrmBatchPrint::clearQueue()
{
    if (m_entries.isEmpty())
        return;
    if (!MessageBox::questionDefaultNo(
            this, QStringLiteral("确定清空批量打印队列中的 %1 个信封吗？").arg(m_entries.size()),
            kCaption))
        return;
    QString error;
    if (!BatchQueue::clear(&error))
        MessageBox::error(this, QStringLiteral("清空失败：") + error);
    reloadQueue();
}

// Makes m_layout and m_picture those of the chosen profile's type. Two profiles of one type share
// its postId, so changing between them loads nothing again.
bool FrmBatchPrint::loadLayout()
{
    if (m_senders->currentIndex() < 0)
        return false;
    const int postId = m_senders->currentData().value<SenderChoice>().postId;
    if (postId == m_loadedPostId)
        return true;
    const LayoutLoadResult result = LayoutLoader::load(postId, m_layout, &m_picture);
    if (!result.ok()) {
        // Forgets the loaded type, so the next attempt loads again instead of taking what a failed
        // load left in m_layout for a usable layout.
        m_loadedPostId = -1;
        MessageBox::show(this, result.message, result.caption, MsgIcon::Warning);
        return false;
    }
    m_loadedPostId = postId;
    return true;
}

// Builds the envelope from the same layout and sender that printBatch() gives its run. When it
// returns false, *envelope is untouched.
bool FrmBatchPrint::previewOfSelected(Envelope* envelope)
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_entries.size() || !loadLayout())
        return false;
    BatchPrintRun run(m_layout, m_senders->currentData().value<SenderChoice>().sender);
    *envelope = run.envelopeFor(m_entries[row]);
    return true;
}

bool FrmBatchPrint::queueNotEmpty()
{
    if (!m_entries.isEmpty())
        return true;
    MessageBox::information(this, QStringLiteral("批量打印队列是空的！"), kCaption);
    return false;
}

bool FrmBatchPrint::senderChosen()
{
    if (m_senders->currentIndex() >= 0)
        return true;
    MessageBox::information(this, QStringLiteral("请先选择信封类型与寄信人！"), kCaption);
    return false;
}

void FrmBatchPrint::showPreview()
{
    if (!queueNotEmpty())
        return;
    if (m_list->currentRow() < 0) {
        MessageBox::information(this, QStringLiteral("请选择要预览的信封！"), kCaption);
        return;
    }
    // Loads before the signal, so a layout that fails is reported here and no preview is requested
    // for it.
    if (!senderChosen() || !loadLayout())
        return;
    Q_EMIT previewRequested();
}

void FrmBatchPrint::printOnPrinter()
{
    if (!queueNotEmpty() || !senderChosen())
        return;
    const int postId = m_senders->currentData().value<SenderChoice>().postId;
    PrintChoice choice = ProgramPrinter::initialChoice(postId, PrinterAccess::anyInstalled());
    if (!PrintChoiceQuestion::ask(this, &choice))
        return;
    // A PDF choice needs a file name and no printer; a printer choice needs an installed printer.
    // A named PDF therefore passes on a computer without printers.
    if (choice.toPdf() ? choice.pdfFile.isEmpty() : !PrinterAccess::anyInstalled()) {
        MessageBox::show(this,
                         QStringLiteral("您的计算机没有安装打印机，请安装打印机后再进行此操作！"),
                         QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    // Kept before the run starts, so the choice is remembered for this type even if the run is
    // then called off.
    ProgramPrinter::keep(postId, choice);
    printBatch(choice);
}

// The order matters: the lock comes before the second reading of the queue, and the run works on
// that reading. Reading first would let envelopes another desk has just printed be printed twice.
void FrmBatchPrint::printBatch(const PrintChoice& choice)
{
    if (!loadLayout())
        return;
    // On a shared database each queued envelope is printed by one desk only.
    DeskExclusiveWork batch(DeskExclusiveWork::BatchPrinting);
    if (!batch.acquired()) {
        MessageBox::information(
            this,
            QStringLiteral("另一台电脑正在打印批量打印队列，请等它打印完后再打印。") +
                (batch.holder().isEmpty() ? QString()
                                          : QStringLiteral("\n正在打印的电脑：") + batch.holder()),
            kCaption);
        return;
    }
    reloadQueue(); // what another desk printed meanwhile has left the queue
    if (!queueNotEmpty())
        return;
    // Declared before output, which holds the bare pointer, so the printer outlives it.
    const std::unique_ptr<QPrinter> printer = PrinterAccess::printerFor(choice);
    BatchPrintRun run(m_layout, m_senders->currentData().value<SenderChoice>().sender);
    const QStringList misfits = run.misfits(m_entries);
    // Asked before the first envelope goes out; an answer other than Yes leaves the queue as it
    // is.
    if (!misfits.isEmpty() &&
        MessageBox::show(this, ItemFit::question(misfits), QStringLiteral("提示"), MsgIcon::Warning,
                         MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    QProgressDialog progress(QStringLiteral("正在批量打印…"), QStringLiteral("取消"), 0,
                             int(m_entries.size()), this);
    progress.setObjectName(QStringLiteral("BatchProgress"));
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QtEnvelopeOutput output(printer.get());
    const BatchPrintRun::Outcome outcome = run.print(
        output, m_entries, m_saveToHistory->isChecked(), [&progress](int done, int total) {
            // setValue() on a modal progress dialog handles waiting events, so a click on 取消 is
            // seen by wasCanceled() below. With 3 envelopes, done 0 shows 1 / 3, and done 3 still
            // shows 3 / 3 because of qMin.
            progress.setValue(done);
            progress.setLabelText(QStringLiteral("正在批量打印第 %1 / %2 个信封…")
                                      .arg(qMin(done + 1, total))
                                      .arg(total));
            return !progress.wasCanceled();
        });
    batch.release(); // the queue is free for the other desks at once
    progress.close();
    reloadQueue();
    // m_entries was reloaded just above, so this size is the number still queued, not the number
    // the run started with.
    const QString text = BatchPrintRun::summary(outcome, int(m_entries.size()));
    const MsgIcon icon = outcome.failed ? MsgIcon::Warning : MsgIcon::Information;
    // The notice with the file's name needs a PDF with at least one page and no failure; other
    // outcomes get the plain message.
    if (output.isOneDocument() && outcome.printed > 0 && !outcome.failed)
        PdfSavedNotice::show(this, output.fileName(), text, kCaption, icon);
    else
        MessageBox::show(this, text, kCaption, icon);
}
