/*
 * Finds the PDF that a print job left behind, by working out the output folder and then polling it
 * for a file that fits in time, name and sheet size.
 */
#include "support/CupsPdfOutput.h"

#include "support/PdfText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

QString cupsPdfFolder()
{
    QString folder = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        // Lines starting with "#" don't match, so commented-out settings are ignored; of several
        // Out lines the last one counts.
        static const QRegularExpression out(QStringLiteral(R"(^\s*Out\s+(\S+))"));
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'))) {
            const auto m = out.match(line);
            if (m.hasMatch())
                folder = m.captured(1);
        }
    }
    folder.replace(QStringLiteral("${HOME}"), QDir::homePath());
    folder.replace(QStringLiteral("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
    return folder;
}

QString waitForCupsPdf(const QDateTime& start, QSizeF sheetMm, const QString& title)
{
    const QString folder = cupsPdfFolder();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QTest::qWait(250);
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QFileInfo& file : files) {
            // The list is sorted newest first, so everything after the first file that is too old
            // is older still.
            if (file.lastModified() < start)
                break;
            if (!file.fileName().contains(title))
                continue;
            // Sheet sizes in points are often rounded, hence the 0.5 mm of play: an A4 width of
            // 595 points is 209.9 mm and passes for 210.
            const QSizeF points = pdfPageSizePoints(file.filePath());
            if (qAbs(points.width() * kMmPerPoint - sheetMm.width()) < 0.5 &&
                qAbs(points.height() * kMmPerPoint - sheetMm.height()) < 0.5)
                return file.filePath();
        }
    }
    return {};
}
