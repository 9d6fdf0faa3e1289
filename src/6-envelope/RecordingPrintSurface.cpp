/*
 * Stands in for a printer by keeping its state in memory instead of drawing. The calls it logs go
 * through record(), which also raises the simulated fault; printed lines and segments are stored
 * as well, with their position and page. A simulated fault only sets the error text: the call
 * still takes effect, and the caller has to look at failed() and stop.
 */
#include "6-envelope/RecordingPrintSurface.h"

void RecordingPrintSurface::record(const QString& call)
{
    calls << call;
    // The name is the part before the first space, so a failOn of "printLine" matches whatever
    // text is printed.
    const QString name = call.section(QLatin1Char(' '), 0, 0);
    // Only the first error is kept and nothing here clears it, which makes failed() sticky as
    // PrintSurface asks.
    if (!failOn.isEmpty() && name == failOn && m_error.isEmpty())
        m_error = QStringLiteral("simulated failure in ") + name;
}

void RecordingPrintSurface::setPageHeight(double twips)
{
    record(QStringLiteral("setPageHeight ") + QString::number(twips));
    m_pageHeight = twips;
}

void RecordingPrintSurface::setPageWidth(double twips)
{
    record(QStringLiteral("setPageWidth ") + QString::number(twips));
    m_pageWidth = twips;
}

void RecordingPrintSurface::setOrientation(int orientation)
{
    record(QStringLiteral("setOrientation ") + QString::number(orientation));
    m_orientation = orientation;
}

void RecordingPrintSurface::setFontName(const QString& name)
{
    record(QStringLiteral("setFontName ") + name);
    m_fontName = name;
}

void RecordingPrintSurface::setFontSize(double points)
{
    record(QStringLiteral("setFontSize ") + QString::number(points));
    // The negated test refuses NaN along with 0 and negative sizes; the last good size stays in
    // force.
    if (!(points > 0)) {
        // As a real printer: no font of that size.
        if (m_error.isEmpty())
            m_error = QStringLiteral("invalid font size");
        return;
    }
    m_fontSize = points;
}

void RecordingPrintSurface::setFontBold(bool bold)
{
    if (bold != m_bold)
        record(bold ? QStringLiteral("setFontBold 1") : QStringLiteral("setFontBold 0"));
    m_bold = bold;
}

void RecordingPrintSurface::setCurrentX(double twips)
{
    m_x = twips;
}

void RecordingPrintSurface::setCurrentY(double twips)
{
    m_y = twips;
}

void RecordingPrintSurface::printLine(const QString& text)
{
    record(QStringLiteral("printLine ") + text);
    lines.append({text, m_x, m_y, m_fontName, m_fontSize, m_bold, pagesEnded});
    m_x = 0;
    // A 12 point font moves y down by 12 * 20 = 240 twips.
    m_y += lineHeight();
}

void RecordingPrintSurface::drawLine(double x1, double y1, double x2, double y2, double penTwips,
                                     int grey)
{
    record(QStringLiteral("drawLine"));
    segments.append({x1, y1, x2, y2, penTwips, grey, pagesEnded});
}

void RecordingPrintSurface::endPage()
{
    record(QStringLiteral("endPage"));
    ++pagesEnded;
}

void RecordingPrintSurface::endDocument()
{
    record(QStringLiteral("endDocument"));
    documentEnded = true;
}

void RecordingPrintSurface::abortDocument()
{
    record(QStringLiteral("abortDocument"));
    aborted = true;
}
