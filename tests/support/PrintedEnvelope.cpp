/*
 * Measures a printed PDF against the layout it was printed from. read() takes the words from
 * pdftotext and a grey raster from pdftoppm, and must succeed before anything is measured. Words
 * are stored in envelope coordinates, while the raster stays as the sheet was fed, so the ink
 * functions convert on each call. check() combines both sources and returns one text per
 * deviation, an empty list meaning none was found.
 */
#include "support/PrintedEnvelope.h"

#include "2-db/StandardEnvelopes.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "support/PdfText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// 600 / 25.4 is about 23.6 pixels per mm, so one pixel is about 0.04 mm.
constexpr int kRasterDpi = 600;

// Succeeds only on a normal exit with code 0 within a minute; otherwise error holds the program's
// name and its error output. out may be null when the result goes to a file.
bool run(const QString& program, const QStringList& arguments, QByteArray* out, QString* error)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error =
            program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

double emMm(double points)
{
    // An em is as long as the font size: 12 points give about 4.23 mm.
    return points * kMmPerPoint;
}

// Where a printed line's ink may lie: from just left of its x to its last
// glyph, from its top to just above the next line's tallest glyphs.
QRectF lineArea(const LayoutItem& item, const QString& line, double x, double top)
{
    QFont font(item.fontName);
    font.setPointSizeF(item.fontSize);
    const QFontMetricsF metrics(font);
    // The advance is in pixels at the font's own resolution, so dividing by that resolution gives
    // inches and 25.4 turns them into millimetres.
    const double width = metrics.horizontalAdvance(line) * 25.4 / metrics.fontDpi();
    // The 0.35 mm on the left takes in glyphs that reach out before their origin. A height of 0.97
    // em stops short of the next line: at 12 points 4.11 mm of the 4.23 mm pitch.
    return QRectF(QPointF(x - 0.35, top), QSizeF(width + 0.35, 0.97 * emMm(item.fontSize)));
}

// A line's ink measured against where it should be: its first glyph starts at
// x plus that glyph's own left bearing, and it stands on the baseline 0.86 em
// below the line's top. Lines of a few glyphs show no common baseline (the bar
// of a 4 thins out more sharply than the foot of a C): they have no baseline.
struct InkOffsets
{
    bool found = false;
    double start = 0;
    // Empty when the line is too short to judge, which check() treats differently from an offset
    // of 0.
    std::optional<double> baseline;
};

InkOffsets lineInkOffsets(const PrintedEnvelope& printed, const LayoutItem& item,
                          const QString& line, double x, double top)
{
    // The glyph's own outline, unhinted, at a size where pixels do not round it.
    QFont font(item.fontName);
    // With 1000 pixels to the em, a bearing divided by 1000 is a fraction of an em. A glyph
    // starting at 80 in 12 points begins 0.08 * 4.23, about 0.34 mm, right of its origin.
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Takes the first character, so the line must not be empty; check() skips blank lines before
    // calling.
    const QRectF glyph = QFontMetricsF(font).boundingRect(line.at(0));
    const double bearing = glyph.left() / 1000 * emMm(item.fontSize);
    const PrintedEnvelope::LineInk ink = printed.lineInkIn(lineArea(item, line, x, top));
    InkOffsets offsets;
    if (!ink.found)
        return offsets;
    offsets.found = true;
    // Positive when the ink starts too far right; the baseline offset below is positive when it
    // stands too low.
    offsets.start = ink.left - (x + bearing);
    if (line.size() >= 8)
        offsets.baseline = ink.baseline - (top + 0.86 * emMm(item.fontSize));
    return offsets;
}
} // namespace

bool PrintedEnvelope::read(const QString& pdfFile, QSizeF envelopeMm, int feed, QString* error,
                           int pageNumber)
{
    // A page number above 0 limits both tools to that page. Otherwise the whole file is read, and
    // it must then consist of a single page.
    const QStringList onePage = pageNumber > 0
                                    ? QStringList{QStringLiteral("-f"), QString::number(pageNumber),
                                                  QStringLiteral("-l"), QString::number(pageNumber)}
                                    : QStringList();
    // The envelope size and feed must be set before the words are read, because toEnvelope() uses
    // them. Clearing the words keeps an earlier read from mixing in.
    m_envelope = envelopeMm;
    m_feed = feed;
    m_words.clear();
    QByteArray html;
    if (!run(QStringLiteral("pdftotext"),
             QStringList{QStringLiteral("-bbox")} + onePage +
                 QStringList{pdfFile, QStringLiteral("-")},
             &html, error))
        return false;
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    // Coordinates may be negative here, so words beyond the left or top edge are still collected
    // and check() can report them.
    static const QRegularExpression word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    const QString text = QString::fromUtf8(html);
    const auto pm = page.match(text);
    // Both the words and the raster carry no page number, so more than one page would lay several
    // sheets over each other.
    if (!pm.hasMatch() || text.count(QStringLiteral("<page ")) != 1) {
        *error = QStringLiteral("not one page in ") + pdfFile;
        return false;
    }
    m_sheet = {pm.captured(1).toDouble() * kMmPerPoint, pm.captured(2).toDouble() * kMmPerPoint};
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QRectF onSheet(
            QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * kMmPerPoint,
            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * kMmPerPoint);
        m_words.append({m.captured(5), toEnvelope(onSheet)});
    }

    // The folder and the raster in it are deleted on return, by which time the image has been
    // loaded into memory.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("sheet"));
    if (!run(QStringLiteral("pdftoppm"),
             QStringList{QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-gray"),
                         QStringLiteral("-singlefile")} +
                 onePage + QStringList{pdfFile, prefix},
             nullptr, error))
        return false;
    // A C4 sheet at this resolution is larger than Qt reads by default.
    QImageReader::setAllocationLimit(1024);
    // Grayscale8 holds one byte per pixel, which lets the ink functions index a scan line directly
    // by x. A failed read stays a null image through the conversion and is caught below.
    m_raster = QImageReader(prefix + QStringLiteral(".pgm"))
                   .read()
                   .convertToFormat(QImage::Format_Grayscale8);
    if (m_raster.isNull()) {
        *error = QStringLiteral("no raster of ") + pdfFile;
        return false;
    }
    m_pixelsPerMm = kRasterDpi / 25.4;
    return true;
}

// Turns a sheet rectangle into envelope coordinates; only feed 2 needs a quarter turn. On an
// envelope 110 mm high, sheet x 10 to 20 and y 30 to 60 become envelope x 30 to 60 and y 90 to
// 100.
QRectF PrintedEnvelope::toEnvelope(const QRectF& r) const
{
    if (m_feed != 2)
        return r;
    // Sheet x runs up the envelope from its bottom edge; sheet y along it.
    const double h = m_envelope.height();
    return QRectF(QPointF(r.top(), h - r.right()), QPointF(r.bottom(), h - r.left()));
}

// The exact inverse of toEnvelope(), so the two must change together: envelope x 30 to 60 and y 90
// to 100 give back sheet x 10 to 20 and y 30 to 60.
QRectF PrintedEnvelope::toSheet(const QRectF& r) const
{
    if (m_feed != 2)
        return r;
    const double h = m_envelope.height();
    return QRectF(QPointF(h - r.bottom(), r.left()), QPointF(h - r.top(), r.right()));
}

// Counts pixels darker than mid-grey. The area is rounded outwards to whole pixels and cut to the
// raster, so an area wholly off the sheet leaves the loops empty and gives 0.
int PrintedEnvelope::darkPixels(const QRectF& area) const
{
    const QRectF sheet = toSheet(area);
    const int x0 = std::max(0, int(std::floor(sheet.left() * m_pixelsPerMm)));
    const int y0 = std::max(0, int(std::floor(sheet.top() * m_pixelsPerMm)));
    const int x1 = std::min(m_raster.width() - 1, int(std::ceil(sheet.right() * m_pixelsPerMm)));
    const int y1 = std::min(m_raster.height() - 1, int(std::ceil(sheet.bottom() * m_pixelsPerMm)));
    int dark = 0;
    for (int y = y0; y <= y1; ++y) {
        const uchar* line = m_raster.constScanLine(y);
        for (int x = x0; x <= x1; ++x)
            dark += line[x] < 128 ? 1 : 0;
    }
    return dark;
}

// Finds the smallest rectangle around the dark pixels of an area, searching in sheet pixels and
// returning envelope millimetres. Without ink the result is a null rectangle, which callers must
// test before using its centre.
QRectF PrintedEnvelope::inkIn(const QRectF& area) const
{
    const QRectF sheet = toSheet(area);
    const int x0 = std::max(0, int(std::floor(sheet.left() * m_pixelsPerMm)));
    const int y0 = std::max(0, int(std::floor(sheet.top() * m_pixelsPerMm)));
    const int x1 = std::min(m_raster.width() - 1, int(std::ceil(sheet.right() * m_pixelsPerMm)));
    const int y1 = std::min(m_raster.height() - 1, int(std::ceil(sheet.bottom() * m_pixelsPerMm)));
    // The limits start beyond the opposite ends, so the first dark pixel sets all four, and right
    // stays -1 if there is none.
    int left = x1 + 1, right = -1, top = y1 + 1, bottom = -1;
    for (int y = y0; y <= y1; ++y) {
        const uchar* line = m_raster.constScanLine(y);
        for (int x = x0; x <= x1; ++x) {
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // One is added because the ink reaches to the far edge of its last pixel: columns 236 to 259
    // span 236 / 23.62 to 260 / 23.62, about 9.99 to 11.01 mm.
    const QRectF ink(QPointF(left / m_pixelsPerMm, top / m_pixelsPerMm),
                     QPointF((right + 1) / m_pixelsPerMm, (bottom + 1) / m_pixelsPerMm));
    return toEnvelope(ink);
}

// Finds the left edge and the baseline of one text line by counting dark pixels in each row. It
// expects an area holding that line alone, since foreign ink would shift both values.
PrintedEnvelope::LineInk PrintedEnvelope::lineInkIn(const QRectF& area) const
{
    // Walks the area in the envelope's own rows and columns, whichever way the
    // sheet was turned.
    const double h = m_envelope.height();
    const auto dark = [&](double xMm, double yMm) {
        // The same turn as toSheet(), for a single point.
        const QPointF onSheet = m_feed == 2 ? QPointF(h - yMm, xMm) : QPointF(xMm, yMm);
        const int px = int(std::floor(onSheet.x() * m_pixelsPerMm));
        const int py = int(std::floor(onSheet.y() * m_pixelsPerMm));
        // Points off the raster count as blank, so an area may reach over the sheet's edge.
        if (px < 0 || py < 0 || px >= m_raster.width() || py >= m_raster.height())
            return false;
        return m_raster.constScanLine(py)[px] < 128;
    };
    const double step = 1 / m_pixelsPerMm;
    const int columns = int(area.width() * m_pixelsPerMm);
    const int rows = int(area.height() * m_pixelsPerMm);
    QList<int> perRow(rows, 0);
    // One past the last column stands for no ink seen yet.
    int left = columns;
    // Samples at pixel centres, half a step in, so that rounding does not slip to a neighbouring
    // pixel at the edges.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (dark(area.left() + (c + 0.5) * step, area.top() + (r + 0.5) * step)) {
                ++perRow[r];
                left = std::min(left, c);
            }
    LineInk ink;
    if (left == columns)
        return ink;
    // The baseline is where the ink thins most sharply from one row to the
    // next: the serifs and bowls of every glyph end there, the few
    // descenders below thin out gradually.
    int base = rows - 1, sharpest = 0;
    // Begins a third of the way down, so a sharp drop near the top of the letters is not taken for
    // the baseline. With row counts 40, 38, 6, 4 the drops are 2, 32 and 2, which picks the row
    // with 38. Of equal drops the upper one wins.
    for (int r = rows / 3; r + 1 < rows; ++r)
        if (perRow[r] - perRow[r + 1] > sharpest) {
            sharpest = perRow[r] - perRow[r + 1];
            base = r;
        }
    ink.found = true;
    ink.left = area.left() + left * step;
    // The baseline is the lower edge of the chosen row, hence the added one.
    ink.baseline = area.top() + (base + 1) * step;
    return ink;
}

// Works in three steps: the sheet size and stray words, then the area of each line to be judged,
// then each item against its place. Postal codes are measured by ink whichever way is asked for;
// other lines follow by. Checking goes on after a deviation, so the list names them all together.
QStringList PrintedEnvelope::check(const PrintLayout& page, const QList<LayoutItem>& items,
                                   const EnvelopeContents& contents,
                                   const QHash<QString, QList<QRectF>>& codeBoxes, Lines by) const
{
    QStringList faults;
    // Feed 2 prints on a turned sheet, so 220 x 110 mm is expected as 110 x 220.
    const QSizeF expectedSheet =
        m_feed == 2 ? m_envelope.transposed() : m_envelope; // CUPS rounds to whole points
    if (std::abs(m_sheet.width() - expectedSheet.width()) > 0.5 ||
        std::abs(m_sheet.height() - expectedSheet.height()) > 0.5)
        faults << QStringLiteral("sheet %1 x %2 mm").arg(m_sheet.width()).arg(m_sheet.height());
    // By its corners: pdftotext gives the words of text that cups-pdf turned
    // boxes without width, which a rectangle test counts as outside.
    const QRectF envelope = QRectF(QPointF(0, 0), m_envelope).adjusted(-0.1, -0.1, 0.1, 0.1);
    for (const Word& w : m_words)
        if (!envelope.contains(w.box.topLeft()) || !envelope.contains(w.box.bottomRight()))
            faults << QStringLiteral("\"%1\" off the sheet").arg(w.text);

    // Every printed line's area, so that a line whose ink another item's
    // overlaps (long texts on a small envelope) is not judged by that ink.
    struct Area
    {
        const LayoutItem* item;
        // Index of the wrapped line, or -1 for a postal code box.
        int line;
        QRectF box;
    };
    QList<Area> areas;
    for (const LayoutItem& item : items) {
        // This filter must match the one in the judging loop below: an item that is not printed
        // has no ink and must not count as overlapping another.
        const auto control = contents.constFind(item.fieldName);
        if (!item.isPrinted() || control == contents.cend() || !control->visible)
            continue;
        if (item.isPostalCode()) {
            for (const QRectF& box : codeBoxes.value(item.fieldName))
                areas.append({&item, -1, box});
            continue;
        }
        // Wrapped by the print engine itself, so the lines expected here break where the printed
        // ones do.
        const QStringList lines = EnvelopePrintEngine::wrapLines(control->text, item.printWrap);
        for (int k = 0; k < lines.size(); ++k)
            areas.append({&item, k,
                          lineArea(item, lines[k], page.billLeft + item.printX,
                                   page.billTop + item.printY + k * emMm(item.fontSize))});
    }
    // A line's own entry is left out by item address and line number. The addresses compare
    // correctly because both loops walk the same list by reference.
    const auto overlapped = [&areas](const LayoutItem& item, int line, const QRectF& box) {
        return std::any_of(areas.cbegin(), areas.cend(), [&](const Area& other) {
            return !(other.item == &item && other.line == line) && other.box.intersects(box);
        });
    };

    for (const LayoutItem& item : items) {
        const auto control = contents.constFind(item.fieldName);
        if (!item.isPrinted() || control == contents.cend() || !control->visible)
            continue;
        const double x = page.billLeft + item.printX, top = page.billTop + item.printY;
        const double em = emMm(item.fontSize);
        if (item.isPostalCode()) {
            const QList<QRectF> boxes = codeBoxes.value(item.fieldName);
            for (int k = 0; k < boxes.size(); ++k) {
                const QRectF box = boxes[k];
                // Looks a little beyond the box, so a digit that is out of place is measured where
                // it lies instead of being cut off at the border.
                const QRectF ink = inkIn(box.adjusted(-0.7, -1.5, 0.7, 1.5));
                // Centres are compared, so a digit's width does not matter: ink from 12 to 16.6 mm
                // in a box from 10 to 18 mm is 0.3 mm off.
                const QPointF off = ink.center() - box.center();
                if (ink.isNull() || std::abs(off.x()) > kPrintToleranceMm ||
                    std::abs(off.y()) > kPrintToleranceMm)
                    faults << QStringLiteral("%1 digit %2: ink centre %3, %4 mm from the box's")
                                  .arg(item.fieldName)
                                  .arg(k + 1)
                                  .arg(off.x(), 0, 'f', 2)
                                  .arg(off.y(), 0, 'f', 2);
            }
            continue;
        }
        const QStringList lines = EnvelopePrintEngine::wrapLines(control->text, item.printWrap);
        double firstTop = 0;
        std::optional<double> firstBaseline; // offset of line 1's ink from its place
        for (int k = 0; k < lines.size(); ++k) {
            // A blank line leaves no ink or word to find, but k still counts it, so the lines
            // after it keep their places.
            if (lines[k].trimmed().isEmpty())
                continue;
            if (by == Lines::ByInk) {
                // A line another item's ink overlaps cannot be told apart from it.
                const QRectF area = lineArea(item, lines[k], x, top + k * em);
                // With a space at the front, the first ink would not start at x plus the first
                // glyph's bearing, so such lines are not judged.
                if (lines[k] != lines[k].trimmed() || overlapped(item, k, area))
                    continue;
                const InkOffsets ink = lineInkOffsets(*this, item, lines[k], x, top + k * em);
                // Line 1 where the layout puts it; later lines one em below it
                // (where line 1 has no baseline to go by, where the layout puts them).
                const bool relative = k > 0 && firstBaseline.has_value();
                const double off = !ink.baseline ? 0
                                   : relative    ? *ink.baseline - *firstBaseline
                                                 : *ink.baseline;
                if (k == 0)
                    firstBaseline = ink.baseline;
                // Line spacing is held to 0.15 mm, while a position on the sheet gets the general
                // tolerance.
                if (!ink.found || std::abs(ink.start) > kPrintToleranceMm ||
                    std::abs(off) > (relative ? 0.15 : kPrintToleranceMm))
                    faults << QStringLiteral("%1 line %2: ink %3, starting %4 mm from x %5, its "
                                             "baseline %6 mm from %7")
                                  .arg(item.fieldName)
                                  .arg(k + 1)
                                  .arg(ink.found ? QStringLiteral("found")
                                                 : QStringLiteral("missing"))
                                  .arg(ink.start, 0, 'f', 2)
                                  .arg(x)
                                  .arg(off, 0, 'f', 2)
                                  .arg(relative ? QStringLiteral("one em per line below line 1")
                                                : QStringLiteral("its place"));
                continue;
            }
            // The word starting this line: at the item's x, about k em down.
            const Word* found = nullptr;
            // Of the words starting at x within tolerance, takes the one closest in height. The
            // limit of 0.6 em, about 2.5 mm at 12 points, leaves room for the gap between a word
            // box's top and the line's.
            for (const Word& w : m_words)
                if (std::abs(w.box.left() - x) <= kPrintToleranceMm &&
                    std::abs(w.box.top() - (top + k * em)) < 0.6 * em &&
                    (!found || std::abs(w.box.top() - (top + k * em)) <
                                   std::abs(found->box.top() - (top + k * em))))
                    found = &w;
            if (!found) {
                // Collects the words at this height whatever their x, so the message shows where
                // the text went instead.
                QString nearest;
                for (const Word& w : m_words)
                    if (std::abs(w.box.top() - (top + k * em)) < 0.6 * em)
                        nearest +=
                            QStringLiteral(" %1@%2").arg(w.text).arg(w.box.left(), 0, 'f', 2);
                faults << QStringLiteral("%1 line %2 not at x %3 mm (on its line:%4)")
                              .arg(item.fieldName)
                              .arg(k + 1)
                              .arg(x)
                              .arg(nearest);
                continue;
            }
            if (k == 0)
                firstTop = found->box.top();
            else if (std::abs(found->box.top() - firstTop - k * em) > 0.1)
                faults << QStringLiteral("%1 line %2 is %3 mm below line 1, not %4 em")
                              .arg(item.fieldName)
                              .arg(k + 1)
                              .arg(found->box.top() - firstTop)
                              .arg(k);
        }
    }
    return faults;
}

// Builds the box lists that check() takes as codeBoxes, keyed by the field names of the two postal
// codes. An unknown postId gives an empty hash, and check() then has no boxes to measure.
QHash<QString, QList<QRectF>> standardCodeBoxes(int postId)
{
    QHash<QString, QList<QRectF>> boxes;
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all()) {
        if (type.postId != postId)
            continue;
        const auto rows = {
            std::pair{QStringLiteral("ZuziZozoInput1"),
                      StandardEnvelopes::recipientCodeBoxes(type)},
            std::pair{QStringLiteral("ZuziZozoInput2"), StandardEnvelopes::senderCodeBoxes(type)}};
        // Boxes are added in index order, which is the order check() numbers the digits in.
        for (const auto& [name, row] : rows)
            for (int i = 0; i < row.count; ++i)
                boxes[name] << row.box(i);
    }
    return boxes;
}
