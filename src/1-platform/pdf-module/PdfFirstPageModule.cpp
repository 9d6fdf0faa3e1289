// The module PdfFirstPage loads when a PDF is first read: the one place that
// links QtPdf, so the program does not load it (and the network and Kerberos
// libraries QtPdf needs) at every start.
#include "1-platform/PdfFirstPage.h"

#include <QPdfDocument>

extern "C" Q_DECL_EXPORT int qelPdfFirstPage(const QString& path, double maxPoints, int longerSide,
                                             QImage* page, QSizeF* points)
{
    static_assert(std::is_same_v<decltype(&qelPdfFirstPage), PdfFirstPage::Call>);
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return 1;
    *points = document.pagePointSize(0);
    if (points->width() >= 1 && points->height() >= 1 && points->width() < maxPoints &&
        points->height() < maxPoints) {
        const QSize size = points->scaled(longerSide, longerSide, Qt::KeepAspectRatio).toSize();
        *page = document.render(0, size.expandedTo(QSize(1, 1)));
    }
    return 0;
}
