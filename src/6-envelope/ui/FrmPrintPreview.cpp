/*
 * Shows an envelope or a calibration sheet in a QPrintPreviewWidget and reports whether the
 * operator chose to print it. Both public constructors lead to one private constructor, which
 * works out the misfits once and builds the window. The page itself is drawn in draw, each time
 * the preview widget asks for it, from m_layout; that is a reference, so the layout has to outlive
 * the dialog. Printing is left to the caller: the print button sets m_printChosen and accepts.
 */
#include "6-envelope/ui/FrmPrintPreview.h"

#include "4-widgets/ElidedLabel.h"
#include "4-widgets/WindowLook.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/EnvelopePrintJob.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* previewButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing whichever toolbar button would otherwise become the dialog's
    // default.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The empty name passed on is what tells the shared constructor to show an envelope.
FrmPrintPreview::FrmPrintPreview(const LayoutWorkingCopy& layout, const Envelope& envelope,
                                 const QImage& picture, QWidget* parent)
    : FrmPrintPreview(layout, envelope, QString(), picture, parent)
{
}

// calibrationOf must not be empty here, since the shared constructor recognises a calibration
// sheet by that name alone; the blank Envelope just fills the parameter.
FrmPrintPreview::FrmPrintPreview(const LayoutWorkingCopy& layout, const QString& calibrationOf,
                                 const QImage& picture, QWidget* parent)
    : FrmPrintPreview(layout, Envelope(), calibrationOf, picture, parent)
{
}

FrmPrintPreview::FrmPrintPreview(const LayoutWorkingCopy& layout, const Envelope& envelope,
                                 const QString& calibrationOf, const QImage& picture,
                                 QWidget* parent)
    : QDialog(parent), m_layout(layout), m_envelope(envelope), m_calibrationOf(calibrationOf),
      m_picture(picture), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FrmPrintPreview"));
    const bool sheet = !calibrationOf.isEmpty();
    setWindowTitle(sheet ? QStringLiteral("打印预览 – 校准页") : QStringLiteral("打印预览"));
    if (!sheet) {
        // Worked out for an envelope only. For a calibration sheet m_misfits stays empty, which
        // also keeps the red label below the page hidden.
        const ItemFit::Plan plan = ItemFit::plan(
            layout.page(), layout.items(), EnvelopePrintout::contentsOf(envelope, layout.items()));
        m_misfits = plan.problems();
        m_marked = ItemFit::marks(layout.page(), plan);
    }
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Also kept in m_print, so that setPrintOffered can hide the button later.
    QPushButton* print = m_print = previewButton(
        this, "CmdPrint", sheet ? QStringLiteral("打印校准页") : QStringLiteral("打印信封"));
    QPushButton* zoomIn = previewButton(this, "CmdZoomIn", QStringLiteral("放大"));
    QPushButton* zoomOut = previewButton(this, "CmdZoomOut", QStringLiteral("缩小"));
    QPushButton* actual = previewButton(this, "CmdActualSize", QStringLiteral("实际大小"));
    QPushButton* fit = previewButton(this, "CmdFit", QStringLiteral("整页"));
    QPushButton* close = previewButton(this, "CmdClose", QStringLiteral("关  闭"));
    // Cut short at its end on a narrow screen (the size first), whole in its tooltip.
    auto* pageInfo = new ElidedLabel(this);
    pageInfo->setElideMode(Qt::ElideRight);
    m_pageInfo = pageInfo;
    m_pageInfo->setObjectName(QStringLiteral("LblPageInfo"));
    for (QWidget* w : std::initializer_list<QWidget*>{print, zoomIn, zoomOut, actual, fit})
        bar->addWidget(w);
    bar->addSpacing(12);
    // The stretch gives the label the width left over and pushes the close button to the right
    // edge.
    bar->addWidget(m_pageInfo, 1);
    bar->addWidget(close);
    outer->addLayout(bar);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("PreviewView"));
    outer->addWidget(m_view, 1);
    // What does not fit is marked on the page and named under it, as 打印信封
    // names it.
    auto* misfits = new QLabel(this);
    misfits->setObjectName(QStringLiteral("LblMisfits"));
    misfits->setStyleSheet(QStringLiteral("color: #c00000"));
    misfits->setWordWrap(true);
    misfits->setText(QStringLiteral("放不下的项目：") + m_misfits.join(QStringLiteral("；")));
    misfits->setVisible(!m_misfits.isEmpty());
    outer->addWidget(misfits);
    // Has to be connected before updatePreview below, which makes the widget emit paintRequested;
    // without a receiver the first page would stay blank.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &FrmPrintPreview::draw);
    // Zooming in and out use the same factor, so one step each way returns to the starting size.
    connect(zoomIn, &QPushButton::clicked, m_view, [this] { m_view->zoomIn(1.25); });
    connect(zoomOut, &QPushButton::clicked, m_view, [this] { m_view->zoomOut(1.25); });
    connect(actual, &QPushButton::clicked, m_view, [this] {
        // One millimetre on the sheet is one millimetre on the screen.
        m_view->setZoomFactor(1.0);
    });
    connect(fit, &QPushButton::clicked, m_view, &QPrintPreviewWidget::fitInView);
    connect(print, &QPushButton::clicked, this, [this] {
        // Set before accept, so that the caller finds the answer in place when the dialog returns.
        m_printChosen = true;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Draws the page first and fits it afterwards, because fitting needs the page size that draw
    // has set.
    m_view->updatePreview();
    m_view->fitInView();
    ResizeWithinScreen(this, {900, 560});
}

// Defined here because destroying the unique_ptr needs the complete QPrinter, which the header
// only declares.
FrmPrintPreview::~FrmPrintPreview() = default;

void FrmPrintPreview::setPrintOffered(bool offered)
{
    m_print->setVisible(offered);
}

void FrmPrintPreview::draw(QPrinter* printer)
{
    // The preview lays its pages out at the printer's size after drawing, when the
    // engine has given back the size it found: start it on the envelope's sheet.
    // Fed left edge first, the sheet stands upright with the envelope turned on it.
    const PrintLayout page = m_layout.page();
    const QSizeF envelope(page.billWidth, page.billHeight);
    // The orientation stays Portrait in both directions; the turn lies in the page size alone. A
    // 220 × 110 envelope with fangXiang 2 gets a 110 × 220 page, with another value a 220 × 110
    // one. If width or height is zero or negative, the printer keeps the size it had.
    printer->setPageOrientation(QPageLayout::Portrait);
    if (page.billWidth > 0 && page.billHeight > 0)
        printer->setPageSize(QPageSize(page.fangXiang == 2 ? envelope.transposed() : envelope,
                                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    if (m_calibrationOf.isEmpty())
        EnvelopePrintJob::preview(printer, m_layout, m_envelope, m_picture, this);
    else
        EnvelopePrintJob::previewCalibrationSheet(printer, m_layout, m_calibrationOf, m_picture,
                                                  this);
    // Written again at each drawing, so that the label matches the layout just drawn.
    m_pageInfo->setText(pageText());
}

QString FrmPrintPreview::pageText() const
{
    // The sheet the engine asks for: the type's size, turned when fed left edge first.
    const PrintLayout page = m_layout.page();
    // The C locale writes a decimal point on each system, and 'g' drops trailing zeros: 220 gives
    // "220", 110.5 gives "110.5". Width and height keep the type's own order in both directions;
    // the turn is told by the third part.
    return QStringLiteral("纸张 %1 × %2 毫米　%3")
        .arg(QLocale::c().toString(page.billWidth, 'g', 6),
             QLocale::c().toString(page.billHeight, 'g', 6),
             page.fangXiang == 2 ? QStringLiteral("纵向打印（信封左边先进纸，内容转90°）")
                                 : QStringLiteral("横向打印（信封按纸张方向进纸）"));
}
