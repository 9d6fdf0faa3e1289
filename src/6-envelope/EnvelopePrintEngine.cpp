/*
 * Prints an envelope or a calibration sheet on a PrintSurface, turning the layout's millimetres
 * into twips. PrintEnvelope first has layOut run printItems through a second engine onto a
 * recording surface, and goes on to printSheet when that pass succeeds; PrintCalibrationSheet goes
 * there directly with its own drawing. printSheet wraps either drawing: it saves the printer
 * settings, sets paper and orientation, draws, ends or aborts the document and puts the settings
 * back. Between steps the code asks the surface's failed(), which is how an error stops the rest.
 */
#include "6-envelope/EnvelopePrintEngine.h"

#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/PaperForms.h"
#include "6-envelope/PrintSurface.h"
#include "6-envelope/RecordingPrintSurface.h"

#include <algorithm>
#include <cmath>

namespace {
// Positions are single precision and never rounded to whole twips.
float twips(double millimetres)
{
    return float(millimetres) * EnvelopePrintEngine::kTwipsPerMm;
}

// What printSheet reads before its first change and puts back at its end, whether the drawing
// worked or not.
struct SavedPrinterSettings
{
    double height, width;
    int orientation;
    QString fontName;
    double fontSize;
    bool bold;
};
} // namespace

// The spooler may be null: layOut passes none, and printSheet checks before choosing a paper form.
EnvelopePrintEngine::EnvelopePrintEngine(PrintSurface& surface, PaperSpooler* spooler,
                                         QString osFamily)
    : m_surface(surface), m_spooler(spooler), m_osFamily(std::move(osFamily))
{
}

// One text for different causes: a layout naming an unknown control gives the same words as a
// failing printer.
QString EnvelopePrintEngine::failureMessage()
{
    return QStringLiteral("打印机连接错误");
}

QStringList EnvelopePrintEngine::wrapLines(const QString& text, double wrapLength)
{
    if (!(text.size() > wrapLength)) // also true for a NaN wrap length
        return {text};
    // A line holds up to the wrap length in UTF-16 code units, but never ends
    // between the two halves of a surrogate pair: such a character moves whole
    // to the next line (alone on a line, it may go one unit over).
    const qsizetype per = wrapLength < 1 ? 1 : qsizetype(std::floor(wrapLength));
    QStringList lines;
    // With a wrap of 0.5, "AB" gives an empty line, then "A", then "B".
    if (wrapLength < 1)
        lines << QString(); // no character fits the first line
    lines.reserve(text.size() / per + 2);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype take = std::min(per, text.size() - at);
        // A cut inside a pair steps back by one unit; when the line has just one unit, it takes
        // both halves instead, since stepping back would leave take at 0 and loop forever.
        if (at + take < text.size() && text.at(at + take - 1).isHighSurrogate() &&
            text.at(at + take).isLowSurrogate())
            take = take > 1 ? take - 1 : 2;
        lines << text.mid(at, take);
        at += take;
    }
    return lines;
}

QString EnvelopePrintEngine::formatCode(double money)
{
    // Converting NaN or an infinity to an integer is undefined, so these print as 0.
    if (!std::isfinite(money))
        return QStringLiteral("0");
    // Halves round away from zero here, so 2.5 gives 3, unlike roundHalfEven on the form side.
    return QString::number(qint64(std::round(money)));
}

void EnvelopePrintEngine::PrintWrapped(const QString& text, double wrapLength)
{
    // Each line starts again at the x the caller set. The y is not touched here: moving down is
    // left to printLine.
    const double x0 = m_surface.currentX();
    const QStringList lines = wrapLines(text, wrapLength);
    for (const QString& line : lines) {
        m_surface.setCurrentX(x0);
        m_surface.printLine(line);
        if (m_surface.failed())
            return;
    }
}

void EnvelopePrintEngine::printPostalCode(const PrintLayout& page, const LayoutItem& item,
                                          const PostalCodeContent& code)
{
    const float y = twips(page.billTop) + twips(item.printY);
    // A pitch above 0 gives each box its own x: at 8 mm, box 2 starts 16 mm right of box 0. The y
    // is set again for each box because printLine moves on to the next line.
    if (item.printPitch > 0) {
        const int n = code.boxCount();
        for (int k = 0; k < n && !m_surface.failed(); ++k) {
            m_surface.setCurrentX(twips(page.billLeft) + twips(item.printX) +
                                  float(k) * twips(item.printPitch));
            m_surface.setCurrentY(y);
            m_surface.printLine(code.box(k));
        }
        return;
    }
    // Without a pitch the code goes out as a single line, shifted by the pixel distance between
    // the two left edges, converted to twips.
    m_surface.setCurrentX(twips(page.billLeft) +
                          kTwipsPerPixel * float(code.moneyBZLeft - code.moneyLeft) +
                          twips(item.printX));
    m_surface.setCurrentY(y);
    m_surface.printLine(code.moneyBZ + QLatin1Char(' ') + formatCode(code.money));
}

bool EnvelopePrintEngine::printItem(const PrintLayout& page, const LayoutItem& item,
                                    const ControlContent& content, double fontSize, double wrap)
{
    m_surface.setFontName(item.fontName);
    m_surface.setFontSize(fontSize);
    m_surface.setFontBold(item.bold);
    m_surface.setCurrentX(twips(page.billLeft) + twips(item.printX));
    m_surface.setCurrentY(twips(page.billTop) + twips(item.printY));
    // A surface that refused the font or the position gets no text.
    if (m_surface.failed())
        return false;
    switch (content.kind) {
    case ControlKind::TextBox:
    case ControlKind::DropDown:
    case ControlKind::Label:
    case ControlKind::SelfSizingLabel:
        PrintWrapped(content.text, wrap);
        break;
    case ControlKind::CheckBox:
        // An unticked box prints nothing and still counts as success, as does the Other kind
        // below.
        if (content.checked)
            m_surface.printLine(QStringLiteral("√"));
        break;
    case ControlKind::PostalCode:
        printPostalCode(page, item, content.code);
        break;
    case ControlKind::Other:
        break;
    }
    return !m_surface.failed();
}

bool EnvelopePrintEngine::printItems(const PrintLayout& page, const QList<LayoutItem>& items,
                                     const EnvelopeContents& contents)
{
    // A text too long for its place is set smaller rather than over the next.
    const ItemFit::Plan fit = ItemFit::plan(page, items, contents);
    for (qsizetype row = 0; row < items.size(); ++row) {
        const LayoutItem& item = items.at(row);
        // Rows that are not printed are passed over before the lookup, so they may name a control
        // that contents lacks. A hidden control is different: its name must be found first.
        if (!item.isPrinted())
            continue;
        const auto control = contents.constFind(item.fieldName);
        if (control == contents.cend())
            return false; // the layout names a control the form does not have
        if (!control->visible)
            continue;
        // A row the plan has no entry for keeps its own font size and wrap.
        const ItemFit::Fitted* fitted = fit.forRow(int(row));
        if (!printItem(page, item, *control, fitted ? fitted->fontSize : item.fontSize,
                       fitted ? fitted->wrap : item.printWrap))
            return false;
    }
    return true;
}

bool EnvelopePrintEngine::layOut(const PrintLayout& page, const QList<LayoutItem>& items,
                                 const EnvelopeContents& contents, RecordingPrintSurface* into)
{
    // Used when the caller passes no surface; otherwise the recording stays in the caller's object
    // for it to read.
    RecordingPrintSurface scratch;
    RecordingPrintSurface& surface = into ? *into : scratch;
    surface.setPageWidth(twips(page.billWidth));
    surface.setPageHeight(twips(page.billHeight));
    // Set before the dry run, with the same rule printSheet uses, so both passes see the same
    // orientation.
    surface.setOrientation(page.fangXiang == 2 ? 2 : 1);
    // The second engine runs the same item code on the recording surface, leaving this engine's
    // surface alone. It needs no spooler, as printItems does not choose paper.
    EnvelopePrintEngine dryRun(surface, nullptr, m_osFamily);
    return dryRun.printItems(page, items, contents) && !surface.failed();
}

bool EnvelopePrintEngine::PrintEnvelope(const PrintLayout& page, const QList<LayoutItem>& items,
                                        const EnvelopeContents& contents, QString* error)
{
    if (error)
        error->clear();
    // The whole envelope is laid out on a scratch surface first: an item the
    // printer would refuse stops the job before anything reaches the queue.
    if (!layOut(page, items, contents)) {
        if (error)
            *error = failureMessage();
        return false;
    }
    // The items are worked out a second time, now on the real surface. Capturing by reference is
    // fine because printSheet calls the function before it returns.
    return printSheet(
        page, [&] { return printItems(page, items, contents); }, error);
}

// There is no trial pass here: the sheet holds finished lines and texts, with no control names to
// look up.
bool EnvelopePrintEngine::PrintCalibrationSheet(const PrintLayout& page,
                                                const CalibrationSheet& sheet, QString* error)
{
    return printSheet(
        page,
        [&] {
            for (int p = 0; p < sheet.pages.size() && !m_surface.failed(); ++p) {
                // Pages are ended between one another, and printSheet ends the last: three pages
                // make two calls here and one there.
                if (p > 0)
                    m_surface.endPage();
                drawSheetPage(sheet.pages.at(p));
            }
            return !m_surface.failed();
        },
        error);
}

void EnvelopePrintEngine::drawSheetPage(const CalibrationSheet::Page& sheet)
{
    // The same conversion the items go through, so both round alike. The page offset is not added:
    // the sheet's coordinates are used as they stand.
    const auto at = [](double mm) { return double(twips(mm)); };
    for (const CalibrationSheet::Line& l : sheet.lines)
        m_surface.drawLine(at(l.from.x()), at(l.from.y()), at(l.to.x()), at(l.to.y()),
                           at(l.widthMm), l.grey);
    m_surface.setFontName(CalibrationSheet::fontName());
    m_surface.setFontBold(false);
    for (const CalibrationSheet::Text& t : sheet.texts) {
        m_surface.setFontSize(t.points);
        m_surface.setCurrentX(at(t.at.x()));
        m_surface.setCurrentY(at(t.at.y()));
        m_surface.printLine(t.text);
    }
}

bool EnvelopePrintEngine::printSheet(const PrintLayout& page, const std::function<bool()>& draw,
                                     QString* error)
{
    // Has to be read before the paper and orientation change below, or the restore would put back
    // this job's values.
    const SavedPrinterSettings saved{m_surface.pageHeight(),  m_surface.pageWidth(),
                                     m_surface.orientation(), m_surface.fontName(),
                                     m_surface.fontSize(),    m_surface.fontBold()};

    // Here the paper size is set on the surface in whole twips; on other systems a form is picked
    // through the spooler, if there is one, from sizes made by toThousandths.
    if (m_osFamily == QStringLiteral("win98")) {
        m_surface.setPageHeight(std::nearbyint(double(twips(page.billHeight))));
        m_surface.setPageWidth(std::nearbyint(double(twips(page.billWidth))));
    } else if (m_spooler) {
        PaperForms::SelectPaperForm(*m_spooler, PaperForms::toThousandths(page.billWidth),
                                    PaperForms::toThousandths(page.billHeight));
    }
    // The settings dialog shows every code but 2 as 1, so that is what prints.
    m_surface.setOrientation(page.fangXiang == 2 ? 2 : 1);

    // If setting up already failed, draw is not called and the document is aborted below.
    bool ok = !m_surface.failed() && draw();
    if (ok) {
        m_surface.endPage();
        m_surface.endDocument();
        // Asked again because ending the page or the document can fail as well.
        ok = !m_surface.failed();
    } else {
        m_surface.abortDocument();
    }

    // Runs on both paths, after the outcome is held in ok, so trouble while restoring does not
    // turn a printed job into a failed one.
    m_surface.setPageHeight(std::nearbyint(saved.height));
    m_surface.setPageWidth(std::nearbyint(saved.width));
    m_surface.setOrientation(saved.orientation);
    m_surface.setFontName(saved.fontName);
    m_surface.setFontSize(saved.fontSize);
    m_surface.setFontBold(saved.bold);

    // On success the text is left as it was: PrintEnvelope has cleared it beforehand, while
    // PrintCalibrationSheet leaves that to its caller.
    if (!ok && error)
        *error = failureMessage();
    return ok;
}
