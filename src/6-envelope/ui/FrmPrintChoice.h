#pragma once

#include "6-envelope/PrintChoice.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// 打印: where a print command goes, asked each time it prints. A printer of the
// list (the type's printer preselected) with a number of copies, or a PDF file
// chosen through the save dialog. The window only edits a PrintChoice; the
// command that opened it prints it and remembers its printer.
class FrmPrintChoice : public QDialog
{
    Q_OBJECT
public:
    FrmPrintChoice(const PrintChoice& initial, const QStringList& printers,
                   QWidget* parent = nullptr);

    PrintChoice choice() const;
    void setChoice(const PrintChoice& choice);

    // Commands.
    void browsePdfFile();
    void confirm(); // 打印: closes with the choice unless the PDF file is missing

private:
    void updateEnabled();

    QRadioButton* m_toPrinter;
    QRadioButton* m_toPdf;
    QComboBox* m_printers;
    QSpinBox* m_copies;
    QLineEdit* m_pdfFile;
    QPushButton* m_browse;
};
