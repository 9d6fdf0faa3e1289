/*
 * Lets the operator edit a print choice and hands the result back by value. setChoice loads the
 * widgets, and choice() reads them into a new PrintChoice, so the caller asks for it after the
 * dialog has been accepted. The radio buttons hold the destination: the printer controls follow
 * them through updateEnabled, and typing or browsing for a file switches them to PDF. confirm
 * stands in front of accept and keeps the window open while PDF output has no file name.
 */
#include "6-envelope/ui/FrmPrintChoice.h"

#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "4-widgets/WindowLook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

FrmPrintChoice::FrmPrintChoice(const PrintChoice& initial, const QStringList& printers,
                               QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrintChoice"));
    setWindowTitle(QStringLiteral("打印"));
    setModal(true);

    m_toPrinter = named(new QRadioButton(QStringLiteral("打印机(&P)："), this), "OptPrinter");
    m_printers = named(new QComboBox(this), "CmbPrinter");
    m_printers->addItems(printers);
    m_printers->setMinimumContentsLength(24);
    m_copies = named(new QSpinBox(this), "SpnCopies");
    m_copies->setRange(1, 999);
    m_toPdf = named(new QRadioButton(QStringLiteral("PDF 文件(&F)："), this), "OptPdf");
    m_pdfFile = named(new QLineEdit(this), "TxtPdfFile");
    m_browse = named(new QPushButton(QStringLiteral("浏览…"), this), "CmdBrowse");
    // Without this, Enter while the browse button has the focus would open the file dialog; now it
    // goes to the default button, 打印.
    m_browse->setAutoDefault(false);
    auto* noPrinter =
        named(new QLabel(QStringLiteral("（这台计算机没有安装打印机）"), this), "LblNoPrinter");
    noPrinter->setVisible(printers.isEmpty());

    auto* grid = new QGridLayout;
    grid->addWidget(m_toPrinter, 0, 0);
    grid->addWidget(m_printers, 0, 1, 1, 2);
    grid->addWidget(noPrinter, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("份数："), this), 2, 0, Qt::AlignRight);
    grid->addWidget(m_copies, 2, 1);
    grid->addWidget(m_toPdf, 3, 0);
    grid->addWidget(m_pdfFile, 3, 1);
    grid->addWidget(m_browse, 3, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        named(buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::AcceptRole), "CmdOK");
    named(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole), "CmdCancel");
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(buttons);

    connect(m_toPrinter, &QRadioButton::toggled, this, &FrmPrintChoice::updateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &FrmPrintChoice::browsePdfFile);
    // textEdited reports typing, not setText, so setChoice can fill in a path without switching
    // the destination to PDF.
    connect(m_pdfFile, &QLineEdit::textEdited, m_toPdf, [this] { m_toPdf->setChecked(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, &FrmPrintChoice::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ApplyWindowLook(this, new CaptionSkin(this));
    setChoice(initial);
}

void FrmPrintChoice::setChoice(const PrintChoice& choice)
{
    (choice.toPdf() ? m_toPdf : m_toPrinter)->setChecked(true);
    // findText gives -1 for a printer that is not in the list; the entry selected so far then
    // stays selected.
    const int at = m_printers->findText(choice.printerName);
    if (at >= 0)
        m_printers->setCurrentIndex(at);
    // The spin box clamps to its range of 1 to 999, so a choice with 0 copies shows 1.
    m_copies->setValue(choice.copies);
    m_pdfFile->setText(QDir::toNativeSeparators(choice.pdfFile));
    updateEnabled();
}

PrintChoice FrmPrintChoice::choice() const
{
    PrintChoice c;
    c.destination = m_toPdf->isChecked() ? PrintChoice::Destination::PdfFile
                                         : PrintChoice::Destination::Printer;
    c.printerName = m_printers->currentText();
    // A PDF file is one copy: the operator prints it as often as needed.
    c.copies = c.toPdf() ? 1 : m_copies->value();
    c.pdfFile = QDir::fromNativeSeparators(m_pdfFile->text().trimmed());
    c.chosenInDialog = true;
    return c;
}

void FrmPrintChoice::updateEnabled()
{
    const bool printer = m_toPrinter->isChecked();
    // The file stays open to choosing: choosing one is choosing PDF output.
    m_printers->setEnabled(printer);
    m_copies->setEnabled(printer);
}

void FrmPrintChoice::browsePdfFile()
{
    const QString file =
        FileDialog::getSaveFileName(this, QStringLiteral("打印到 PDF 文件"), m_pdfFile->text(),
                                    QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty name means the save dialog was cancelled: the earlier path and destination stay.
    if (file.isEmpty())
        return;
    m_pdfFile->setText(QDir::toNativeSeparators(file));
    m_toPdf->setChecked(true);
}

void FrmPrintChoice::confirm()
{
    if (m_toPdf->isChecked()) {
        QString file = choice().pdfFile;
        if (file.isEmpty()) {
            MessageBox::information(this, QStringLiteral("请选择 PDF 文件的保存位置！"));
            return;
        }
        // The suffix is what follows the last dot: "a.PDF" stays as it is, "a.txt" becomes
        // "a.txt.pdf". The longer name goes back into the field because choice() reads the field
        // again after the dialog closes.
        if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            m_pdfFile->setText(QDir::toNativeSeparators(file + QStringLiteral(".pdf")));
    }
    accept();
}
