/*
 * Imports recipients from a workbook or a text table: the file is parsed, its columns are assigned
 * to recipient fields, and the rows are stored. openFile() and decode() parse through
 * readInBackground() and replace m_table only when that succeeds. showPreview() must follow each
 * replacement, because it builds one mapping box per column and importRows() reads the mapping
 * from those boxes. m_bytes keeps the undecoded text, so that another encoding can be tried
 * without opening the file again.
 */
#include "6-addressbook/ui/FrmImportRecipients.h"

#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "3-components/WorkbookReader.h"
#include "4-widgets/GridLook.h"
#include "4-widgets/WindowLook.h"
#include "6-addressbook/ImportPostalCodes.h"
#include "6-addressbook/RecipientImport.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>

namespace {
constexpr int kPreviewRows = 20;
// The limit applies to the refused and the warned rows separately, so a report lists at most 60
// rows.
constexpr int kRefusalsShown = 30;
constexpr int kPreviewChars = 200; // of a cell in the preview

QString fileError(const QString& path, const QString& reason)
{
    return QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(path).fileName(), reason);
}
} // namespace

FrmImportRecipients::FrmImportRecipients(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImportRecipients"));
    setWindowTitle(QStringLiteral("导入收信人"));
    setModal(true);

    auto* choose = new QPushButton(QStringLiteral("选择文件..."), this);
    choose->setObjectName(QStringLiteral("CmdChooseFile"));
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("LblFile"));
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("CmbEncoding"));
    // The positions matter: openFile() and decode() take index 0 as UTF-8 and index 1 as GB18030.
    m_encoding->addItem(CsvText::encodingName(CsvText::Encoding::Utf8));
    m_encoding->addItem(CsvText::encodingName(CsvText::Encoding::Gb18030));
    m_duplicates = new QComboBox(this);
    m_duplicates->setObjectName(QStringLiteral("CmbDuplicates"));
    // importRows() goes by position here as well: index 0 skips known recipients, the other one
    // updates them.
    m_duplicates->addItems({QStringLiteral("跳过已有的收信人（姓名和单位相同）"),
                            QStringLiteral("用导入的内容更新已有的收信人")});
    // Many columns scroll sideways instead of widening the window.
    m_mappingScroll = new QScrollArea(this);
    m_mappingScroll->setObjectName(QStringLiteral("MappingScroll"));
    // With few columns the row of boxes stretches to the width of the window; the scroll bar comes
    // in only when they no longer fit.
    m_mappingScroll->setWidgetResizable(true);
    m_mappingScroll->setFrameShape(QFrame::NoFrame);
    m_mappingScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mappingArea = new QWidget(m_mappingScroll);
    m_mappingArea->setObjectName(QStringLiteral("MappingArea"));
    m_mappingRow = new QHBoxLayout(m_mappingArea);
    m_mappingRow->setContentsMargins(0, 0, 0, 0);
    m_mappingScroll->setWidget(m_mappingArea);
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("GridPreview"));
    ApplyGridLook(m_preview, QAbstractItemView::NoSelection);
    auto* import = new QPushButton(QStringLiteral("导入"), this);
    import->setObjectName(QStringLiteral("CmdImport"));
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(choose);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(new QLabel(QStringLiteral("文字编码："), this));
    fileRow->addWidget(m_encoding);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_duplicates);
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(
        new QLabel(QStringLiteral("各列导入为（按列标题自动对应，可以修改）："), this));
    layout->addWidget(m_mappingScroll);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);

    ApplyWindowLook(this, new CaptionSkin(this));
    ResizeWithinScreen(this, {900, 520});

    connect(choose, &QPushButton::clicked, this, &FrmImportRecipients::chooseFile);
    // activated is emitted only when the operator chooses an entry, not by setCurrentIndex(), so
    // openFile() can set the detected encoding without starting a second parse.
    connect(m_encoding, &QComboBox::activated, this, [this] {
        if (decode())
            showPreview();
    });
    connect(import, &QPushButton::clicked, this, &FrmImportRecipients::importRows);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
}

void FrmImportRecipients::chooseFile()
{
    const QString path =
        FileDialog::getOpenFileName(this, QStringLiteral("导入收信人"), QString(),
                                    QStringLiteral("表格文件 (*.xlsx *.xls *.csv *.txt)"));
    if (!path.isEmpty())
        openFile(path);
}

// Members are assigned only after the whole file has been parsed. On failure or cancelling, the
// previous file with its preview and mapping stays as it was.
bool FrmImportRecipients::openFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::error(this, fileError(path, file.errorString()));
        return false;
    }
    // A workbook knows its own characters: the encoding is a CSV's matter.
    const bool fromSheet = WorkbookReader::isWorkbook(path);
    QByteArray bytes;
    if (fromSheet) {
        // The workbook reader is given the path and not this handle; opening the file first served
        // to report an unreadable one with the system's reason.
        file.close();
    } else if (file.size() > SheetLimits::Bytes) {
        MessageBox::error(
            this, fileError(path, SheetLimits::exceeded(QStringLiteral("CSV 文件"), QString(),
                                                        SheetLimits::bytesLimit())));
        return false;
    } else {
        // The size was tested first, so a file over the limit is never loaded into memory.
        bytes = file.readAll();
    }
    // For a workbook bytes is empty, and the result only sets the position of an encoding box that
    // is disabled.
    const CsvText::Encoding encoding = CsvText::detect(bytes);
    // The lambda can capture locals by reference, because readInBackground() does not return
    // before the worker has finished.
    const SheetTable table = readInBackground([&](SheetLimits::Budget* budget) {
        return fromSheet ? WorkbookReader::read(path, budget)
                         : CsvText::parse(bytes, encoding, budget);
    });
    if (!table.ok()) {
        // Cancelling arrives as an error text like the others; it gets no message, as the operator
        // asked for it.
        if (table.error != SheetLimits::cancelled())
            MessageBox::error(this, fileError(path, table.error));
        return false;
    }
    m_file->setText(QFileInfo(path).fileName());
    m_fromSheet = fromSheet;
    m_encoding->setEnabled(!m_fromSheet);
    m_bytes = bytes;
    m_encoding->setCurrentIndex(encoding == CsvText::Encoding::Utf8 ? 0 : 1);
    m_table = table;
    m_path = path;
    showPreview();
    return true;
}

// Runs read on a worker thread while a local event loop keeps the progress window painted and its
// cancel button working. To the caller it looks like an ordinary blocking call, but events are
// handled in the meantime.
SheetTable
FrmImportRecipients::readInBackground(const std::function<SheetTable(SheetLimits::Budget*)>& read)
{
    QProgressDialog progress(QStringLiteral("正在读取文件…"), QStringLiteral("取消"), 0, 1000,
                             this);
    progress.setObjectName(QStringLiteral("ReadProgress"));
    progress.setWindowTitle(kProgramCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // By default the progress dialog resets and hides itself on reaching its maximum. Here 1000
    // may be reported before the worker has ended, so it stays until close() below.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Set in the window's thread while the worker may be looking at it through the budget, hence
    // atomic.
    std::atomic<bool> cancel{false};
    connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    SheetTable table;
    QPointer<QProgressDialog> shown(&progress);
    QThread* worker = QThread::create([&] {
        // This callback runs in the worker thread, where widgets must not be touched. The queued
        // call carries the value over to the dialog's own thread, and the pointer is tested there
        // because the call runs later.
        SheetLimits::Budget budget(&cancel, [shown](int permille) {
            QMetaObject::invokeMethod(
                shown,
                [shown, permille] {
                    if (shown)
                        shown->setValue(permille);
                },
                Qt::QueuedConnection);
        });
        table = read(&budget);
    });
    QEventLoop wait;
    // The quit is queued to this thread, so a worker that ends before exec() starts is not missed:
    // the event waits and ends the loop at once.
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec();
    // finished is emitted shortly before the thread has really ended. Deleting a running QThread
    // aborts the program, and table may be read only once the worker is done with it.
    worker->wait();
    delete worker;
    progress.close();
    return table;
}

// Parses the kept bytes again in the encoding now selected. The caller refreshes the preview only
// on true; otherwise the table and the preview remain those of the last successful parse.
bool FrmImportRecipients::decode()
{
    // The worker reads this local copy and not the member; the copy shares its data, so it costs
    // little even for a large file.
    const QByteArray bytes = m_bytes;
    const CsvText::Encoding encoding =
        m_encoding->currentIndex() == 0 ? CsvText::Encoding::Utf8 : CsvText::Encoding::Gb18030;
    const SheetTable table = readInBackground(
        [&](SheetLimits::Budget* budget) { return CsvText::parse(bytes, encoding, budget); });
    if (!table.ok()) {
        if (table.error != SheetLimits::cancelled())
            MessageBox::error(this, fileError(m_path, table.error));
        return false;
    }
    m_table = table;
    return true;
}

void FrmImportRecipients::showPreview()
{
    // Deleting a box also takes it out of the layout, so the new boxes start from an empty row.
    qDeleteAll(m_mapping);
    m_mapping.clear();
    // The columns that hold anything, up to those the reader keeps.
    const int columns = m_table.width();
    // value(0) gives an empty list for a table without rows. A heading row of 3 cells over data 5
    // columns wide is padded with 2 empty headings, so the untitled columns can be assigned too.
    QStringList headings = m_table.rows.value(0);
    while (headings.size() < columns)
        headings << QString();
    const QList<RecipientImport::Field> matched = RecipientImport::matchHeadings(headings);
    for (qsizetype c = 0; c < headings.size(); ++c) {
        auto* box = new QComboBox(m_mappingArea);
        box->setObjectName(QStringLiteral("CmbColumn%1").arg(c + 1));
        for (RecipientImport::Field f : RecipientImport::fields())
            box->addItem(RecipientImport::fieldName(f), int(f));
        // The entry is found by the field's number stored with it, so the order of fields() does
        // not matter; importRows() reads the same number back.
        box->setCurrentIndex(box->findData(int(matched[c])));
        m_mappingRow->addWidget(box, 1);
        m_mapping << box;
    }
    // The heading row does not count: a table of 8 rows shows 7, one of 500 shows 20, and an empty
    // one gives -1, which is raised to 0.
    const int rows =
        int(qMin<qsizetype>(kPreviewRows, qMax<qsizetype>(0, m_table.rows.size() - 1)));
    m_preview->clear();
    m_preview->setColumnCount(int(headings.size()));
    m_preview->setHorizontalHeaderLabels(headings);
    m_preview->setRowCount(rows);
    // Preview row r is table row r + 1. A row shorter than the heading gives empty cells through
    // value(c).
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < headings.size(); ++c)
            m_preview->setItem(
                r, c, new QTableWidgetItem(m_table.rows[r + 1].value(c).left(kPreviewChars)));
}

void FrmImportRecipients::importRows()
{
    // One row is only the headings, so at least two are needed to have anything to import.
    if (m_table.rows.size() < 2) {
        MessageBox::information(this, QStringLiteral("请先选择有数据的文件！"), kProgramCaption);
        return;
    }
    // One entry for each column, in column order; the position in the list is what ties a field to
    // its column.
    QList<RecipientImport::Field> mapping;
    for (QComboBox* box : m_mapping)
        mapping << RecipientImport::Field(box->currentData().toInt());
    if (!mapping.contains(RecipientImport::Field::Name) ||
        !mapping.contains(RecipientImport::Field::Address)) {
        MessageBox::information(this, QStringLiteral("请指定哪一列是收信人姓名、哪一列是地址！"),
                                kProgramCaption);
        return;
    }
    // Corrected postal codes go into this copy. m_table and the preview keep the file's own
    // values, so importing again asks the question again.
    SheetTable table = m_table;
    QList<QStringList>& rows = table.rows;
    // Answering no leaves the rows as they were read, and the import goes on with them.
    const QList<int> droppedZeros = ImportPostalCodes::droppedZeroRows(rows, mapping);
    if (!droppedZeros.isEmpty() &&
        MessageBox::question(
            this, ImportPostalCodes::question(rows, m_table.lines, mapping, droppedZeros)))
        ImportPostalCodes::fix(&rows, mapping, droppedZeros);
    // A null cancel text leaves out the cancel button, so the operator is offered no way to stop
    // halfway. The maximum is the number of data rows.
    QProgressDialog progress(QStringLiteral("正在导入收信人…"), QString(), 0,
                             int(m_table.rows.size() - 1), this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(kProgramCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    RecipientImport::Result result;
    QString error;
    // Unlike reading, this runs in the window's own thread. For a window-modal progress dialog
    // setValue() also handles pending events, which keeps it painted.
    const bool ok = RecipientImport::run(
        table, mapping,
        m_duplicates->currentIndex() == 0 ? RecipientImport::Duplicates::Skip
                                          : RecipientImport::Duplicates::Update,
        &result, &error, [&progress](int done, int) { progress.setValue(done); });
    progress.close();
    if (!ok) {
        MessageBox::error(this, QStringLiteral("导入失败，没有收信人被导入：") + error);
        return;
    }
    // The window stays open after an import, so the count adds up over several runs. Skipped and
    // refused rows are left out.
    m_imported += result.imported + result.updated;
    QString text =
        QStringLiteral("导入 %1 位收信人，更新 %2 位，跳过重复的 %3 位，有误未导入 %4 行。")
            .arg(result.imported)
            .arg(result.updated)
            .arg(result.skipped)
            .arg(result.refused.size());
    // With 45 refused rows the summary above still says 45, while 30 are listed here and an
    // ellipsis stands for the rest.
    for (int i = 0; i < result.refused.size() && i < kRefusalsShown; ++i)
        text += QStringLiteral("\n第 %1 行：%2")
                    .arg(result.refused[i].line)
                    .arg(result.refused[i].reason);
    if (result.refused.size() > kRefusalsShown)
        text += QStringLiteral("\n……");
    // These rows were imported, so they are reported apart from the refused ones.
    if (!result.warned.isEmpty())
        text +=
            QStringLiteral("\n邮编与地址不符（已导入，请核对）%1 行：").arg(result.warned.size());
    for (int i = 0; i < result.warned.size() && i < kRefusalsShown; ++i)
        text += QStringLiteral("\n第 %1 行：%2")
                    .arg(result.warned[i].line)
                    .arg(result.warned[i].reason);
    if (result.warned.size() > kRefusalsShown)
        text += QStringLiteral("\n……");
    // One refused or warned row is enough for the warning icon; skipped duplicates alone do not
    // cause it.
    MessageBox::show(this, text, kProgramCaption,
                     result.refused.isEmpty() && result.warned.isEmpty() ? MsgIcon::Information
                                                                         : MsgIcon::Warning);
}
