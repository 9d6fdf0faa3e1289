#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// The first page of a PDF file, as a picture. QtPdf, and the network and
// Kerberos libraries it needs, are loaded the first time a PDF is read, from
// the program's own module beside it (envelope-pdf-pages.so), not at every
// start of the program.
namespace PdfFirstPage {

struct Read
{
    enum class Outcome
    {
        Read,       // points set; page rendered when the size was within bounds
        Unreadable, // no PDF, damaged, locked, or without pages
        NoReader,   // the module could not be loaded (problem says why)
    };
    Outcome outcome = Outcome::Unreadable;
    QSizeF points;
    QImage page;
    QString problem;
};

// Reads the first page's size in points and, when both sides are at least
// 1 and below maxPoints, renders it with its longer side longerSide pixels.
Read read(const QString& path, double maxPoints, int longerSide);

// The module's one call, as it exports it (extern "C", name kCallName):
// 0 when the file was read as above, 1 when it was not.
using Call = int (*)(const QString& path, double maxPoints, int longerSide, QImage* page,
                     QSizeF* points);
inline constexpr const char* kCallName = "qelPdfFirstPage";
inline constexpr const char* kModuleName = "envelope-pdf-pages.so";

} // namespace PdfFirstPage
