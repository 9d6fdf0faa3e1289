#pragma once

#include "6-envelope/Envelope.h"
#include "6-envelope/ItemFit.h"

#include <QDialog>
#include <QImage>
#include <memory>

class LayoutWorkingCopy;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// 打印预览: the envelope drawn by the print engine on the same Qt surface as
// paper, over the type's picture at true size, each item that does not fit
// framed and hatched in red on the page; zoomable, with the sheet's size and
// feed direction. 打印 closes it with the answer "print", and the form
// prints the very layout and contents shown.
class FrmPrintPreview : public QDialog
{
    Q_OBJECT
public:
    FrmPrintPreview(const LayoutWorkingCopy& layout, const Envelope& envelope,
                    const QImage& picture, QWidget* parent = nullptr);
    // The type's calibration sheet (打印校准页) instead of an envelope, drawn the
    // same way; 打印 then asks for the sheet.
    FrmPrintPreview(const LayoutWorkingCopy& layout, const QString& calibrationOf,
                    const QImage& picture, QWidget* parent = nullptr);
    ~FrmPrintPreview() override;

    // The sheet as the engine set it: "220 × 110 毫米　横向打印（…）".
    QString pageText() const;
    bool printChosen() const { return m_printChosen; }
    // The items that do not fit, as the preview names them under the page and
    // marks them on it.
    QStringList misfits() const { return m_misfits; }
    QList<ItemFit::Mark> marked() const { return m_marked; }
    // Whether 打印信封 is offered (not for a batch's envelope, which prints
    // with its batch).
    void setPrintOffered(bool offered);
    QPrintPreviewWidget* view() const { return m_view; }
    // The printer the preview draws on (its pages replay onto it when printed).
    QPrinter* printer() const { return m_printer.get(); }

private:
    FrmPrintPreview(const LayoutWorkingCopy& layout, const Envelope& envelope,
                    const QString& calibrationOf, const QImage& picture, QWidget* parent);
    void draw(QPrinter* printer);

    const LayoutWorkingCopy& m_layout;
    Envelope m_envelope;
    QString m_calibrationOf; // the type's name when the preview shows its calibration sheet
    QStringList m_misfits;
    QList<ItemFit::Mark> m_marked;
    QImage m_picture;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view;
    QLabel* m_pageInfo;
    QPushButton* m_print;
    bool m_printChosen = false;
};
