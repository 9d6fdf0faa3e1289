// Prints one envelope type of a database into a PDF through the real engine
// and Qt surface, exactly as the envelope form's print command does (same job,
// same full-page sheet), and reports the median print time and the layout load
// time. --feed 2 prints as 纵向 (left edge first), 1 as 横向; without it the
// type's stored direction is used. --calibration prints the type's
// calibration sheet (打印校准页) instead of an envelope.
//   print_envelope DATABASE TYPE-NAME OUTPUT.pdf [--times N] [--feed 1|2] [--calibration]
// A missing DATABASE is created with the seed of a fresh installation.

#include "1-platform/AppPaths.h"
#include "1-platform/FontSubstitutes.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "BenchDatabase.h"
#include "BenchReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace {
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Envelope sampleEnvelope(const QString& typeName)
{
    Envelope e;
    e.typeName = typeName;
    e.recipient = {QStringLiteral("王老师"), QStringLiteral("北京大学"),
                   QStringLiteral("北京市海淀区颐和园路五号北京大学图书馆四层东侧"),
                   QStringLiteral("100871"), QStringLiteral("电话：010-62751234")};
    e.sender = {QStringLiteral("上海复旦大学出版社"), QStringLiteral("上海市杨浦区国权路579号"),
                QStringLiteral("200433")};
    return e;
}
} // namespace

int main(int argc, char** argv)
{
    // A PDF needs no screen; run on a headless machine too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    int times = 20;
    const qsizetype t = args.indexOf(QStringLiteral("--times"));
    if (t >= 0 && t + 1 < args.size()) {
        times = qMax(1, args[t + 1].toInt());
        args.remove(t, 2);
    }
    const bool calibration = args.removeAll(QStringLiteral("--calibration")) > 0;
    int feed = 0;
    const qsizetype f = args.indexOf(QStringLiteral("--feed"));
    if (f >= 0 && f + 1 < args.size()) {
        feed = args[f + 1].toInt();
        args.remove(f, 2);
    }
    if (args.size() != 3 || (feed != 0 && feed != 1 && feed != 2)) {
        out << "usage: print_envelope DATABASE TYPE-NAME OUTPUT.pdf [--times N] [--feed 1|2] "
               "[--calibration]\n";
        return 2;
    }
    FontSubstitutes::install();
    const QFileInfo database(args[0]);
    // Pictures are looked up beside the program folder that holds the database.
    AppPaths::setAppFolder(QDir::cleanPath(database.absolutePath() + QStringLiteral("/..")) +
                           QLatin1Char('/'));
    if (!BenchDatabase::open(database, out, true))
        return 1;
    const std::optional<int> type = BenchDatabase::envelopeTypeId(args[1], out);
    if (!type)
        return 1;
    const int postId = *type;

    LayoutWorkingCopy layout;
    QList<double> loads;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImage picture;
        const LayoutLoadResult r = LayoutLoader::load(postId, layout, &picture);
        loads << timer.nsecsElapsed() / 1e6;
        if (!r.ok()) {
            out << "layout: " << r.message << '\n';
            return 1;
        }
    }
    if (feed != 0)
        layout.setPageValue(LayoutWorkingCopy::FBillFangXiang, feed);
    const Envelope envelope = sampleEnvelope(args[1]);

    QList<double> prints;
    for (int i = 0; i < times; ++i) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(args[2]);
        QElapsedTimer timer;
        timer.start();
        const bool ok = calibration
                            ? EnvelopePrintJob::printCalibrationSheet(&printer, layout, args[1])
                            : EnvelopePrintJob::print(&printer, layout, envelope);
        prints << timer.nsecsElapsed() / 1e6;
        if (!ok) {
            out << "print failed\n";
            return 1;
        }
    }
    out << "layout load + picture: median " << median(loads) << " ms of " << times
        << " (target <= 50 ms)\n";
    out << "print to PDF: median " << median(prints) << " ms of " << times
        << " (target <= 100 ms), first " << prints.first() << " ms\n";
    out.flush();
    BenchReport::timeAtMost(QStringLiteral("layout load and picture"), median(loads), 50);
    BenchReport::timeAtMost(QStringLiteral("one envelope printed to PDF (median of %1)").arg(times),
                            median(prints), 100);
    return 0;
}
