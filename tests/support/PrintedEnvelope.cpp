#include "support/PrintedEnvelope.h"

#include "db/StandardEnvelopes.h"
#include "envelope/EnvelopePrintEngine.h"

#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

namespace {
constexpr double kMmPerPoint = 25.4 / 72;
constexpr int kRasterDpi = 600;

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
    return points * kMmPerPoint;
}
} // namespace

bool PrintedEnvelope::read(const QString& pdfFile, QSizeF envelopeMm, int feed, QString* error)
{
    m_envelope = envelopeMm;
    m_feed = feed;
    m_words.clear();
    QByteArray html;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")},
             &html, error))
        return false;
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    const QString text = QString::fromUtf8(html);
    const auto pm = page.match(text);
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

    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("sheet"));
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-gray"),
              QStringLiteral("-singlefile"), pdfFile, prefix},
             nullptr, error))
        return false;
    // A C4 sheet at this resolution is larger than Qt reads by default.
    QImageReader::setAllocationLimit(1024);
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

QRectF PrintedEnvelope::toEnvelope(const QRectF& r) const
{
    if (m_feed != 2)
        return r;
    // Sheet x runs up the envelope from its bottom edge; sheet y along it.
    const double h = m_envelope.height();
    return QRectF(QPointF(r.top(), h - r.right()), QPointF(r.bottom(), h - r.left()));
}

QRectF PrintedEnvelope::toSheet(const QRectF& r) const
{
    if (m_feed != 2)
        return r;
    const double h = m_envelope.height();
    return QRectF(QPointF(h - r.bottom(), r.left()), QPointF(h - r.top(), r.right()));
}

QRectF PrintedEnvelope::inkIn(const QRectF& area) const
{
    const QRectF sheet = toSheet(area);
    const int x0 = std::max(0, int(std::floor(sheet.left() * m_pixelsPerMm)));
    const int y0 = std::max(0, int(std::floor(sheet.top() * m_pixelsPerMm)));
    const int x1 = std::min(m_raster.width() - 1, int(std::ceil(sheet.right() * m_pixelsPerMm)));
    const int y1 = std::min(m_raster.height() - 1, int(std::ceil(sheet.bottom() * m_pixelsPerMm)));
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
    const QRectF ink(QPointF(left / m_pixelsPerMm, top / m_pixelsPerMm),
                     QPointF((right + 1) / m_pixelsPerMm, (bottom + 1) / m_pixelsPerMm));
    return toEnvelope(ink);
}

QStringList PrintedEnvelope::check(const PrintLayout& page, const QList<LayoutItem>& items,
                                   const EnvelopeContents& contents,
                                   const QHash<QString, QList<QRectF>>& codeBoxes) const
{
    QStringList faults;
    const QSizeF expectedSheet =
        m_feed == 2 ? m_envelope.transposed() : m_envelope; // CUPS rounds to whole points
    if (std::abs(m_sheet.width() - expectedSheet.width()) > 0.5 ||
        std::abs(m_sheet.height() - expectedSheet.height()) > 0.5)
        faults << QStringLiteral("sheet %1 x %2 mm").arg(m_sheet.width()).arg(m_sheet.height());
    const QRectF envelope(QPointF(0, 0), m_envelope);
    for (const Word& w : m_words)
        if (!envelope.adjusted(-0.1, -0.1, 0.1, 0.1).contains(w.box))
            faults << QStringLiteral("\"%1\" off the sheet").arg(w.text);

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
                const QRectF ink = inkIn(box.adjusted(-0.7, -1.5, 0.7, 1.5));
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
        for (int k = 0; k < lines.size(); ++k) {
            if (lines[k].trimmed().isEmpty())
                continue;
            // The word starting this line: at the item's x, about k em down.
            const Word* found = nullptr;
            for (const Word& w : m_words)
                if (std::abs(w.box.left() - x) <= kPrintToleranceMm &&
                    std::abs(w.box.top() - (top + k * em)) < 0.6 * em &&
                    (!found || std::abs(w.box.top() - (top + k * em)) <
                                   std::abs(found->box.top() - (top + k * em))))
                    found = &w;
            if (!found) {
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
        for (const auto& [name, row] : rows)
            for (int i = 0; i < row.count; ++i)
                boxes[name] << row.box(i);
    }
    return boxes;
}
