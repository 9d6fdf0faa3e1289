#include "6-envelope/ui/QtPrintSurface.h"

#include "3-components/Distance.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace {
// Every layout is worked out with the metrics of 宋体: a line is one em tall
// with its baseline 0.86 em below its top. Substituted faces (taller ascent,
// wider line spacing) are set to the same lines so digits stay in their boxes.
constexpr double kBaselineEm = 0.86;

// Qt's CUPS engine passes the job options listed under this key (name, value,
// ...) to the queue after its own.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QSizeF paperMm(const QPrinter* printer)
{
    return printer->pageLayout().pageSize().size(QPageSize::Millimeter);
}

// The queue's name for the sheet: its own size of that name when it lists
// one, else a custom size. Qt names a sheet after the standard size it
// matches (176 x 125 mm is EnvISOB6), and a queue that does not know that
// name prints on its default paper instead.
QString cupsMedia(const QPrinter* printer, const QPageSize& sheet)
{
    const QList<QPageSize> known =
        QPrinterInfo::printerInfo(printer->printerName()).supportedPageSizes();
    for (const QPageSize& size : known)
        if (size.key() == sheet.key() && size.sizePoints() == sheet.sizePoints())
            return size.key();
    const QSizeF mm = sheet.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm")
        .arg(QString::number(mm.width(), 'g', 6), QString::number(mm.height(), 'g', 6));
}

// Sends the sheet's exact size with the job (a real queue only).
void askQueueForSheet(QPrinter* printer, const QPageSize& sheet)
{
    if (printer->outputFormat() != QPrinter::NativeFormat)
        return;
    QStringList options = printer->printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == QLatin1String("media")) {
            options.remove(i, 2);
            break;
        }
    options << QStringLiteral("media") << cupsMedia(printer, sheet);
    printer->printEngine()->setProperty(kCupsOptions, options);
}
} // namespace

QtPrintSurface::QtPrintSurface()
    : m_ownPrinter(
          std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)),
      m_printer(m_ownPrinter.get())
{
    m_printer->setFullPage(true);
    m_originalPageSize = m_printer->pageLayout().pageSize();
    m_orientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    m_fontName = QFont().family();
}

QtPrintSurface::QtPrintSurface(QPrinter* printer) : m_printer(printer)
{
    // Layout positions are measured from the envelope's corner, not from the
    // margins a driver reports; what a printer cannot reach it clips.
    m_printer->setFullPage(true);
    m_originalPageSize = m_printer->pageLayout().pageSize();
    m_orientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    m_fontName = QFont().family();
}

QtPrintSurface::~QtPrintSurface()
{
    if (m_painter.isActive())
        m_painter.end();
    endJob();
}

void QtPrintSurface::fail(const QString& error)
{
    if (m_error.isEmpty())
        m_error = error;
}

QSizeF QtPrintSurface::envelopeMm() const
{
    const QSizeF paper = paperMm(m_printer);
    return m_sheetTurned ? paper.transposed() : paper;
}

double QtPrintSurface::pageHeight() const
{
    return Distance::mmToTwips(envelopeMm().height());
}

double QtPrintSurface::pageWidth() const
{
    return Distance::mmToTwips(envelopeMm().width());
}

void QtPrintSurface::setPageHeight(double twips)
{
    setPaperSize(envelopeMm().width(), Distance::twipsToMm(twips));
}

void QtPrintSurface::setPageWidth(double twips)
{
    setPaperSize(Distance::twipsToMm(twips), envelopeMm().height());
}

void QtPrintSurface::setPaperSize(double widthMm, double heightMm)
{
    if (!(widthMm > 0) || !(heightMm > 0)) {
        fail(QStringLiteral("invalid paper size"));
        return;
    }
    const QSizeF original = m_originalPageSize.size(QPageSize::Millimeter);
    const auto sameTwips = [](double a, double b) {
        return std::nearbyint(Distance::mmToTwips(a)) == std::nearbyint(Distance::mmToTwips(b));
    };
    QPageSize size;
    if (sameTwips(widthMm, original.width()) && sameTwips(heightMm, original.height()))
        size = m_originalPageSize; // a restore: keep the named size it was
    else
        size = QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    m_sheetTurned = false;
    if (!m_printer->setPageSize(size))
        fail(QStringLiteral("the printer refused the paper size"));
}

int QtPrintSurface::orientation() const
{
    return m_orientation;
}

void QtPrintSurface::setOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2) {
        fail(QStringLiteral("invalid orientation"));
        return;
    }
    // Takes effect on the sheet of the next page (applySheet).
    m_orientation = orientation;
}

bool QtPrintSurface::applySheet()
{
    const QSizeF envelope = envelopeMm();
    const bool turn = m_orientation == 2;
    const QPageSize sheet = turn ? QPageSize(envelope.transposed(), QPageSize::Millimeter,
                                             QString(), QPageSize::ExactMatch)
                                 : m_printer->pageLayout().pageSize();
    // A page of the same sheet as the one before asks nothing of the printer
    // (a preview's cannot change its sheet once drawing).
    const QPageLayout now = m_printer->pageLayout();
    const bool same = now.orientation() == QPageLayout::Portrait &&
                      now.pageSize().isEquivalentTo(sheet) && m_painter.isActive();
    if (!same &&
        (!m_printer->setPageOrientation(QPageLayout::Portrait) || !m_printer->setPageSize(sheet))) {
        fail(QStringLiteral("the printer refused the paper size"));
        return false;
    }
    m_sheetTurned = turn;
    askQueueForSheet(m_printer, m_printer->pageLayout().pageSize());
    return true;
}

void QtPrintSurface::endJob()
{
    // The printer goes back to the envelope's size and its own orientation.
    if (m_layoutBeforeJob.isValid())
        m_printer->setPageLayout(m_layoutBeforeJob);
    m_layoutBeforeJob = QPageLayout();
    m_sheetTurned = false;
}

void QtPrintSurface::setFontName(const QString& name)
{
    m_fontName = name;
}

void QtPrintSurface::setFontSize(double points)
{
    if (!(points > 0)) {
        fail(QStringLiteral("invalid font size"));
        return;
    }
    m_fontSize = points;
}

bool QtPrintSurface::ensurePage()
{
    if (failed())
        return false;
    if (!m_painter.isActive()) {
        m_layoutBeforeJob = m_printer->pageLayout();
        if (!applySheet()) {
            endJob();
            return false;
        }
        if (!m_painter.begin(m_printer)) {
            fail(QStringLiteral("the printer could not start the job"));
            endJob();
            return false;
        }
        m_pageEnded = false;
        drawBackdrop();
    } else if (m_pageEnded) {
        if (!applySheet())
            return false;
        if (!m_printer->newPage()) {
            fail(QStringLiteral("the printer could not start a page"));
            return false;
        }
        m_pageEnded = false;
        drawBackdrop();
    }
    return true;
}

void QtPrintSurface::turnToEnvelope()
{
    m_painter.resetTransform();
    if (m_sheetTurned) {
        // Fed left edge first: the envelope's left edge is the sheet's top
        // edge, face up, so its content turns a quarter clockwise. The sheet
        // is whole points (its MediaBox), up to half a point wider than the
        // envelope: the envelope's bottom edge lies on the sheet's left edge,
        // as its top edge lies on the sheet's top edge unturned, so its top
        // edge is the envelope's own height across, not the sheet's width.
        m_painter.translate(envelopeDots().height(), 0);
        m_painter.rotate(90);
    }
}

QSizeF QtPrintSurface::envelopeDots() const
{
    return envelopeMm() / Distance::kMmPerInch * m_printer->resolution();
}

void QtPrintSurface::drawBackdrop()
{
    if (m_backdrop.isNull())
        return;
    turnToEnvelope();
    m_painter.drawImage(QRectF(QPointF(0, 0), envelopeDots()), m_backdrop);
    m_painter.resetTransform();
}

void QtPrintSurface::printLine(const QString& text)
{
    if (!ensurePage())
        return;
    QFont font(m_fontName);
    font.setPointSizeF(m_fontSize);
    font.setBold(m_bold);
    m_painter.setFont(font);
    const double dpi = m_printer->resolution();
    const double em = Distance::pointsToDots(m_fontSize, dpi);
    const double top = Distance::twipsToDots(m_y, dpi);
    const double left = Distance::twipsToDots(m_x, dpi);
    turnToEnvelope();
    if (!text.isEmpty() && top < envelopeDots().height())
        m_painter.drawText(QPointF(left, top + kBaselineEm * em), text);
    m_x = 0;
    m_y += Distance::pointsToTwips(m_fontSize);
}

void QtPrintSurface::drawLine(double x1, double y1, double x2, double y2, double penTwips, int grey)
{
    if (!ensurePage())
        return;
    const double perTwip = Distance::twipsToDots(1, m_printer->resolution());
    turnToEnvelope();
    const int g = qBound(0, grey, 255);
    QPen pen(QColor(g, g, g), std::max(penTwips * perTwip, 1.0));
    pen.setCapStyle(Qt::FlatCap);
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(x1, y1) * perTwip, QPointF(x2, y2) * perTwip);
    m_painter.restore();
}

void QtPrintSurface::drawMarked()
{
    if (m_marked.isEmpty())
        return;
    const double dpi = m_printer->resolution();
    const double perMm = dpi / Distance::kMmPerInch;
    turnToEnvelope();
    const QColor red(220, 0, 0);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(6);
    m_painter.save();
    for (const ItemFit::Mark& mark : std::as_const(m_marked)) {
        const QRectF area(mark.area.topLeft() * perMm, mark.area.size() * perMm);
        m_painter.setClipRect(area);
        m_painter.setPen(QPen(red, 0.15 * perMm));
        // Hatched every 1.5 mm, so the text under it still reads.
        const double step = 1.5 * perMm;
        for (double d = -area.height(); d < area.width(); d += step)
            m_painter.drawLine(QPointF(area.left() + d, area.bottom()),
                               QPointF(area.left() + d + area.height(), area.top()));
        m_painter.setPen(QPen(red, 0.4 * perMm));
        m_painter.drawRect(area.adjusted(0.2 * perMm, 0.2 * perMm, -0.2 * perMm, -0.2 * perMm));
        m_painter.setFont(font);
        m_painter.setPen(red);
        m_painter.drawText(area.adjusted(0.6 * perMm, 0.3 * perMm, 0, 0),
                           Qt::AlignLeft | Qt::AlignTop, mark.caption);
    }
    m_painter.restore();
    m_painter.resetTransform();
}

void QtPrintSurface::endPage()
{
    if (!ensurePage())
        return;
    drawMarked();
    m_pageEnded = true;
}

void QtPrintSurface::endDocument()
{
    if (!m_painter.isActive())
        return;
    if (!m_painter.end())
        fail(QStringLiteral("the printer could not finish the job"));
    m_pageEnded = false;
    endJob();
}

void QtPrintSurface::abortDocument()
{
    if (!m_painter.isActive())
        return;
    m_printer->abort();
    m_painter.end();
    m_pageEnded = false;
    endJob();
}
