#include "1-platform/PdfFirstPage.h"

#include <QCoreApplication>
#include <QLibrary>

namespace PdfFirstPage {

Read read(const QString& path, double maxPoints, int longerSide)
{
    // Loaded once and kept for the rest of the run, from the program's folder
    // (never from a search path a user could put another library in).
    static QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(kModuleName));
    static const Call call = reinterpret_cast<Call>(module.resolve(kCallName));
    Read read;
    if (!call) {
        read.outcome = Read::Outcome::NoReader;
        read.problem = module.errorString();
        return read;
    }
    read.outcome = call(path, maxPoints, longerSide, &read.page, &read.points) == 0
                       ? Read::Outcome::Read
                       : Read::Outcome::Unreadable;
    return read;
}

} // namespace PdfFirstPage
