#include "6-addressbook/ui/FrmImportRecipients.h"

#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "3-components/WorkbookReader.h"
#include "4-widgets/GridLook.h"
#include "4-widgets/WindowLook.h"
#include "6-addressbook/ImportPostalCodes.h"
#include "6-addressbook/RecipientImport.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("鹭岚软件提示");
constexpr int kPreviewRows = 20;
constexpr int kRefusalsShown = 30;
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
    m_encoding->addItem(CsvText::encodingName(CsvText::Encoding::Utf8));
    m_encoding->addItem(CsvText::encodingName(CsvText::Encoding::Gb18030));
    m_duplicates = new QComboBox(this);
    m_duplicates->setObjectName(QStringLiteral("CmbDuplicates"));
    m_duplicates->addItems({QStringLiteral("跳过已有的收信人（姓名和单位相同）"),
                            QStringLiteral("用导入的内容更新已有的收信人")});
    m_mappingArea = new QWidget(this);
    m_mappingArea->setObjectName(QStringLiteral("MappingArea"));
    m_mappingRow = new QHBoxLayout(m_mappingArea);
    m_mappingRow->setContentsMargins(0, 0, 0, 0);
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
    layout->addWidget(m_mappingArea);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);

    ApplyWindowLook(this, new CaptionSkin(this));
    resize(900, 520);

    connect(choose, &QPushButton::clicked, this, &FrmImportRecipients::chooseFile);
    connect(m_encoding, &QComboBox::activated, this, [this] {
        decode();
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

bool FrmImportRecipients::openFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::error(this, QStringLiteral("无法读取文件“%1”：%2")
                                    .arg(QFileInfo(path).fileName(), file.errorString()));
        return false;
    }
    m_file->setText(QFileInfo(path).fileName());
    // A workbook knows its own characters: the encoding is a CSV's matter.
    m_fromSheet = WorkbookReader::isWorkbook(path);
    m_encoding->setEnabled(!m_fromSheet);
    if (m_fromSheet) {
        file.close();
        QString error;
        CsvText::Table table;
        if (!WorkbookReader::read(path, &table.rows, &table.lines, &error)) {
            MessageBox::error(
                this,
                QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(path).fileName(), error));
            return false;
        }
        m_table = table;
        showPreview();
        return true;
    }
    m_bytes = file.readAll();
    m_encoding->setCurrentIndex(CsvText::detect(m_bytes) == CsvText::Encoding::Utf8 ? 0 : 1);
    decode();
    showPreview();
    return true;
}

void FrmImportRecipients::decode()
{
    m_table = CsvText::parse(m_bytes, m_encoding->currentIndex() == 0 ? CsvText::Encoding::Utf8
                                                                      : CsvText::Encoding::Gb18030);
}

void FrmImportRecipients::showPreview()
{
    qDeleteAll(m_mapping);
    m_mapping.clear();
    const QStringList headings = m_table.rows.value(0);
    const QList<RecipientImport::Field> matched = RecipientImport::matchHeadings(headings);
    for (qsizetype c = 0; c < headings.size(); ++c) {
        auto* box = new QComboBox(m_mappingArea);
        box->setObjectName(QStringLiteral("CmbColumn%1").arg(c + 1));
        for (RecipientImport::Field f : RecipientImport::fields())
            box->addItem(RecipientImport::fieldName(f), int(f));
        box->setCurrentIndex(box->findData(int(matched[c])));
        m_mappingRow->addWidget(box, 1);
        m_mapping << box;
    }
    const int rows =
        int(qMin<qsizetype>(kPreviewRows, qMax<qsizetype>(0, m_table.rows.size() - 1)));
    m_preview->clear();
    m_preview->setColumnCount(int(headings.size()));
    m_preview->setHorizontalHeaderLabels(headings);
    m_preview->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < headings.size(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(m_table.rows[r + 1].value(c)));
}

void FrmImportRecipients::importRows()
{
    if (m_table.rows.size() < 2) {
        MessageBox::information(this, QStringLiteral("请先选择有数据的文件！"), kCaption);
        return;
    }
    QList<RecipientImport::Field> mapping;
    for (QComboBox* box : m_mapping)
        mapping << RecipientImport::Field(box->currentData().toInt());
    if (!mapping.contains(RecipientImport::Field::Name) ||
        !mapping.contains(RecipientImport::Field::Address)) {
        MessageBox::information(this, QStringLiteral("请指定哪一列是收信人姓名、哪一列是地址！"),
                                kCaption);
        return;
    }
    QList<QStringList> rows = m_table.rows;
    const QList<int> droppedZeros = ImportPostalCodes::droppedZeroRows(rows, mapping);
    if (!droppedZeros.isEmpty() &&
        MessageBox::question(
            this, ImportPostalCodes::question(rows, m_table.lines, mapping, droppedZeros)))
        ImportPostalCodes::fix(&rows, mapping, droppedZeros);
    QProgressDialog progress(QStringLiteral("正在导入收信人…"), QString(), 0,
                             int(m_table.rows.size() - 1), this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    RecipientImport::Result result;
    QString error;
    const bool ok = RecipientImport::run(
        rows, m_table.lines, mapping,
        m_duplicates->currentIndex() == 0 ? RecipientImport::Duplicates::Skip
                                          : RecipientImport::Duplicates::Update,
        &result, &error, [&progress](int done, int) { progress.setValue(done); });
    progress.close();
    if (!ok) {
        MessageBox::error(this, QStringLiteral("导入失败，没有收信人被导入：") + error);
        return;
    }
    m_imported += result.imported + result.updated;
    QString text =
        QStringLiteral("导入 %1 位收信人，更新 %2 位，跳过重复的 %3 位，有误未导入 %4 行。")
            .arg(result.imported)
            .arg(result.updated)
            .arg(result.skipped)
            .arg(result.refused.size());
    for (int i = 0; i < result.refused.size() && i < kRefusalsShown; ++i)
        text += QStringLiteral("\n第 %1 行：%2")
                    .arg(result.refused[i].line)
                    .arg(result.refused[i].reason);
    if (result.refused.size() > kRefusalsShown)
        text += QStringLiteral("\n……");
    if (!result.warned.isEmpty())
        text +=
            QStringLiteral("\n邮编与地址不符（已导入，请核对）%1 行：").arg(result.warned.size());
    for (int i = 0; i < result.warned.size() && i < kRefusalsShown; ++i)
        text += QStringLiteral("\n第 %1 行：%2")
                    .arg(result.warned[i].line)
                    .arg(result.warned[i].reason);
    if (result.warned.size() > kRefusalsShown)
        text += QStringLiteral("\n……");
    MessageBox::show(this, text, kCaption,
                     result.refused.isEmpty() && result.warned.isEmpty() ? MsgIcon::Information
                                                                         : MsgIcon::Warning);
}
