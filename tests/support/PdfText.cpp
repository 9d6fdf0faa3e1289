/*
 * Runs the pdftotext and pdfinfo tools and picks their text output apart with regular expressions.
 * A tool that does not start or finish in time yields an empty string, which then reads as no
 * pages or an empty size.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

QList<PdfWord> PdfPage::find(const QString& text) const
{
    QList<PdfWord> found;
    for (const PdfWord& w : words)
        if (w.text == text)
            found << w;
    return found;
}

namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QList<PdfPage> readPdfWords(const QString& pdfFile)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    QList<PdfPage> pages;
    // One pattern matches both tags in document order: groups 1 and 2 belong to a page, 3 to 5 to
    // a word. A filled group 1 thus tells a page, and words go to the latest page.
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            // Points become millimetres here: a width of 595 gives 595 * 25.4 / 72, about 209.9
            // mm.
            pages.append({m.captured(1).toDouble() * kMmPerPoint,
                          m.captured(2).toDouble() * kMmPerPoint,
                          {}});
        } else if (!pages.isEmpty()) {
            pages.last().words.append({m.captured(5), m.captured(3).toDouble() * kMmPerPoint,
                                       m.captured(4).toDouble() * kMmPerPoint});
        }
    }
    return pages;
}

QSizeF pdfPageSizePoints(const QString& pdfFile)
{
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const auto m = size.match(run(QStringLiteral("pdfinfo"), {pdfFile}));
    if (!m.hasMatch())
        return {};
    // Stays in points, unlike the word positions.
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}
