/*
 * Draws envelope text and rules on a printer, taking positions in twips from the envelope's
 * top-left corner and converting them to device pixels on each call. Nothing is sent until
 * something is drawn: printLine, drawLine and endPage go through ensurePage, which starts the job,
 * or the page that endPage left pending. A failure is recorded once by fail, and from then on
 * ensurePage refuses further work. endDocument finishes the job and abortDocument drops it; paper
 * size and orientation belong before the first drawing call.
 */
#include "envelope/ui/QtPrintSurface.h"

#include "components/Distance.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace {
using Distance::kTwipsPerInch;
using Distance::kTwipsPerMm;
// Every layout is worked out with the metrics of 宋体: a line is one em tall
// with its baseline 0.86 em below its top. Substituted faces (taller ascent,
// wider line spacing) are set to the same lines so digits stay in their boxes.
constexpr double kBaselineEm = 0.86;
// 1440 twips to the inch over 72 points: a 12 point line moves m_y down by 240 twips.
constexpr double kTwipsPerPoint = 20;

// QPageLayout keeps the page size apart from the orientation, so width and height here do not swap
// when the page is set to landscape.
QSizeF paperMm(const QPrinter* printer)
{
    return printer->pageLayout().pageSize().size(QPageSize::Millimeter);
}
} // namespace

// m_printer takes its value from m_ownPrinter, so m_ownPrinter has to be declared before it in the
// class.
QtPrintSurface::QtPrintSurface()
    : m_ownPrinter(
          std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)),
      m_printer(m_ownPrinter.get())
{
    m_printer->setFullPage(true);
    m_originalPageSize = m_printer->pageLayout().pageSize();
    m_fontName = QFont().family();
}

// Borrows the caller's printer without owning it, so that printer must outlive this surface.
QtPrintSurface::QtPrintSurface(QPrinter* printer) : m_printer(printer)
{
    // Layout positions are measured from the envelope's corner, not from the
    // margins a driver reports; what a printer cannot reach it clips.
    m_printer->setFullPage(true);
    m_originalPageSize = m_printer->pageLayout().pageSize();
    m_fontName = QFont().family();
}

QtPrintSurface::~QtPrintSurface()
{
    // The painter has to end while its printer still exists. Ending it here finishes a started
    // job; to drop one, call abortDocument first.
    if (m_painter.isActive())
        m_painter.end();
}

void QtPrintSurface::fail(const QString& error)
{
    // Keeps the first error, since later ones are usually its consequences.
    if (m_error.isEmpty())
        m_error = error;
}

double QtPrintSurface::pageHeight() const
{
    return paperMm(m_printer).height() * kTwipsPerMm;
}

double QtPrintSurface::pageWidth() const
{
    return paperMm(m_printer).width() * kTwipsPerMm;
}

// Changes one side and keeps the other, so setting both sides takes two calls and the printer is
// given a mixed size in between.
void QtPrintSurface::setPageHeight(double twips)
{
    setPaperSize(paperMm(m_printer).width(), twips / kTwipsPerMm);
}

void QtPrintSurface::setPageWidth(double twips)
{
    setPaperSize(twips / kTwipsPerMm, paperMm(m_printer).height());
}

void QtPrintSurface::setPaperSize(double widthMm, double heightMm)
{
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(widthMm > 0) || !(heightMm > 0)) {
        fail(QStringLiteral("invalid paper size"));
        return;
    }
    const QSizeF original = m_originalPageSize.size(QPageSize::Millimeter);
    // Sizes that went from millimetres to twips and back can differ in their last digits, so they
    // are compared in whole twips, about 0.018 mm each.
    const auto sameTwips = [](double a, double b) {
        return std::nearbyint(a * kTwipsPerMm) == std::nearbyint(b * kTwipsPerMm);
    };
    QPageSize size;
    if (sameTwips(widthMm, original.width()) && sameTwips(heightMm, original.height()))
        size = m_originalPageSize; // a restore: keep the named size it was
    else
        size = QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    if (!m_printer->setPageSize(size))
        fail(QStringLiteral("the printer refused the paper size"));
}

int QtPrintSurface::orientation() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

// Takes 1 for portrait and 2 for landscape, the same values orientation() returns; anything else
// is recorded as an error.
void QtPrintSurface::setOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2) {
        fail(QStringLiteral("invalid orientation"));
        return;
    }
    if (!m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait))
        fail(QStringLiteral("the printer refused the orientation"));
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

// Makes sure a page is open before drawing. An inactive painter begins the job, an ended page is
// followed by a new one, and an open page is left as it is. Each fresh page gets the backdrop
// before anything else, so text lies over it.
bool QtPrintSurface::ensurePage()
{
    if (failed())
        return false;
    if (!m_painter.isActive()) {
        if (!m_painter.begin(m_printer)) {
            fail(QStringLiteral("the printer could not start the job"));
            return false;
        }
        m_pageEnded = false;
        drawBackdrop();
    } else if (m_pageEnded) {
        if (!m_printer->newPage()) {
            fail(QStringLiteral("the printer could not start a page"));
            return false;
        }
        m_pageEnded = false;
        drawBackdrop();
    }
    return true;
}

void QtPrintSurface::turnToEnvelope(const QRectF& sheet)
{
    // Starts from the identity each time, otherwise the quarter turns of successive calls would
    // add up.
    m_painter.resetTransform();
    if (orientation() == 2) {
        // Fed left edge first: the envelope's left edge is the sheet's top
        // edge, face up, so its content turns a quarter clockwise.
        m_painter.translate(sheet.width(), 0);
        // Together with the shift, envelope point (x, y) lands on sheet point (width - y, x): on a
        // sheet 2000 pixels wide, (100, 300) goes to (1700, 100).
        m_painter.rotate(90);
    }
}

void QtPrintSurface::drawBackdrop()
{
    if (m_backdrop.isNull())
        return;
    const QRectF sheet = m_printer->pageLayout().fullRectPixels(int(m_printer->resolution()));
    turnToEnvelope(sheet);
    // When turned, the envelope's width runs down the sheet, so the sides are swapped back to
    // envelope terms before the image is stretched over them.
    const QSizeF envelope = orientation() == 2 ? sheet.size().transposed() : sheet.size();
    m_painter.drawImage(QRectF(QPointF(0, 0), envelope), m_backdrop);
    m_painter.resetTransform();
}

// Prints at m_x, m_y and then moves to the start of the next line, even when the text is empty or
// lies below the envelope. At 600 dpi a 10 point line has an em of about 83 pixels, its baseline
// about 72 pixels below its top, and m_y grows by 200 twips. No page break happens by itself.
void QtPrintSurface::printLine(const QString& text)
{
    if (!ensurePage())
        return;
    QFont font(m_fontName);
    font.setPointSizeF(m_fontSize);
    m_painter.setFont(font);
    const double dpi = m_printer->resolution();
    const double em = m_fontSize * dpi / 72;
    const double top = m_y * dpi / kTwipsPerInch;
    const double left = m_x * dpi / kTwipsPerInch;
    const QRectF sheet = m_printer->pageLayout().fullRectPixels(int(dpi));
    const bool turned = orientation() == 2;
    // The envelope's height runs across the sheet when it is turned.
    const double envelopeHeight = turned ? sheet.width() : sheet.height();
    turnToEnvelope(sheet);
    if (!text.isEmpty() && top < envelopeHeight)
        m_painter.drawText(QPointF(left, top + kBaselineEm * em), text);
    m_x = 0;
    m_y += m_fontSize * kTwipsPerPoint;
}

void QtPrintSurface::drawLine(double x1, double y1, double x2, double y2, double penTwips, int grey)
{
    if (!ensurePage())
        return;
    const double perTwip = m_printer->resolution() / kTwipsPerInch;
    turnToEnvelope(m_printer->pageLayout().fullRectPixels(int(m_printer->resolution())));
    const int g = qBound(0, grey, 255);
    // At least one pixel wide, so a thin rule does not vanish at low resolutions.
    QPen pen(QColor(g, g, g), std::max(penTwips * perTwip, 1.0));
    // Flat caps end the rule exactly at its end points; Qt's default cap would lengthen it by half
    // the pen width at each end.
    pen.setCapStyle(Qt::FlatCap);
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(x1, y1) * perTwip, QPointF(x2, y2) * perTwip);
    m_painter.restore();
}

void QtPrintSurface::endPage()
{
    if (!ensurePage())
        return;
    // Only marks the page as ended; the next drawing call opens the new one, so a last endPage
    // leaves no blank sheet behind.
    m_pageEnded = true;
}

void QtPrintSurface::endDocument()
{
    if (!m_painter.isActive())
        return;
    if (!m_painter.end())
        fail(QStringLiteral("the printer could not finish the job"));
    m_pageEnded = false;
}

void QtPrintSurface::abortDocument()
{
    if (!m_painter.isActive())
        return;
    // Must come before end(), which would otherwise complete the job and send it.
    m_printer->abort();
    m_painter.end();
    m_pageEnded = false;
}
