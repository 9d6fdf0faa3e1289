#include "widgets/ZuziZozoInput.h"
#include "envelope/ui/FrmPost.h"
#include "envelope/ui/PrinterAccess.h"
#include "support/EnvelopeData.h"
#include "support/PdfText.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QtTest>

// Prints an envelope through the envelope form onto the system's default
// printer: a cups-pdf queue that scripts/test-env.sh sets up (QEL_CUPS_READY=1).
namespace {
constexpr double kPointsPerMm = 72 / 25.4;

// Where cups-pdf writes the jobs of this user.
QString cupsPdfFolder()
{
    QString folder = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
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
} // namespace

class TestPrintQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelopeReachesTheDefaultQueue();
};

void TestPrintQueue::envelopeReachesTheDefaultQueue()
{
    if (qEnvironmentVariable("QEL_CUPS_READY") != QLatin1String("1"))
        QFAIL("No CUPS print queue: run through scripts/test-env.sh (QEL_CUPS_READY is not 1).");
    QVERIFY2(!QPrinterInfo::defaultPrinterName().isEmpty(), "no default printer");

    TestAppFolder app;
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    QVERIFY(addSenderProfile(5, "SenderCo", "SenderRoad", "361000"));
    QVERIFY(addRecipient("ACME", "Zhang", "Road88", "100871"));
    const QString folder = cupsPdfFolder();
    // cups-pdf names its files by the job title and replaces a file of the
    // same name, so the job's output is the file written since the print.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

    FrmPost form;
    QCOMPARE(form.windowTitle(), QString("打印DL号信封"));
    form.findChild<QComboBox*>(QStringLiteral("CmbClientName"))->setCurrentIndex(0);
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("TxtClientName"))->text(), QString("Zhang"));
    form.findChild<QAction*>(QStringLiteral("ToolBarPrint"))->trigger();
    QCOMPARE(boxes.texts(),
             QStringList{
                 "请按确认键开始信封打印，按取消键放弃打印！打印完毕请点击填写信封开具新的信封！"});

    QString produced;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QTest::qWait(250);
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        if (!files.isEmpty() && files.first().lastModified() >= start &&
            pdfPageSizePoints(files.first().filePath()).isValid()) {
            produced = files.first().filePath();
            break;
        }
    }
    QVERIFY2(!produced.isEmpty(), qPrintable("no new PDF in " + folder + " after 30 s"));
    const auto removeOutput = qScopeGuard([produced] { QFile::remove(produced); });

    // One DL sheet as the engine lays it out: 220 mm wide, 110 mm high. CUPS
    // passes a custom size in whole points, so allow a point.
    const QList<PdfPage> pages = readPdfWords(produced);
    QCOMPARE(pages.size(), 1);
    const QSizeF size = pdfPageSizePoints(produced);
    QVERIFY2(
        qAbs(size.width() - 220 * kPointsPerMm) < 1 && qAbs(size.height() - 110 * kPointsPerMm) < 1,
        qPrintable(QStringLiteral("page size %1 x %2 pt").arg(size.width()).arg(size.height())));
    // The texts stand where the layout puts them, seen from the corner of the
    // printer's printable area. (cups-pdf's fonts do not map back to
    // characters, so the words are found by position.) The address gives the
    // corner's offset, a margin of a few millimetres.
    const PrintLayout page = form.layout().page();
    QHash<QString, LayoutItem> items;
    for (const LayoutItem& item : form.layout().items())
        items.insert(item.fieldName, item);
    const auto wordNear = [&](double x, double y, double tolerance) -> const PdfWord* {
        for (const PdfWord& w : pages[0].words)
            if (qAbs(w.x - x) < tolerance && qAbs(w.y - y) < tolerance)
                return &w;
        return nullptr;
    };
    const LayoutItem& address = items["CmbClientAdd"];
    const double ax = page.billLeft + address.printX, ay = page.billTop + address.printY;
    const PdfWord* first = nullptr;
    for (const PdfWord& w : pages[0].words)
        if (w.x >= ax - 0.2 && w.x < ax + 10 && w.y >= ay - 1.5 && w.y < ay + 10)
            if (!first || w.y < first->y)
                first = &w;
    QVERIFY2(first, "no address on the sheet");
    const double dx = first->x - ax, dy = first->y - ay;
    for (const char* name : {"CmbClientName", "TxtClientName", "TxtQinJi", "TxtShou", "TxtSelfName",
                             "TxtChuBankAdd"}) {
        const LayoutItem& item = items[QString::fromLatin1(name)];
        const double x = page.billLeft + item.printX + dx, y = page.billTop + item.printY + dy;
        const PdfWord* w = wordNear(x, y, 2.5); // tops differ a little with the size
        QVERIFY2(w, name);
        QVERIFY2(qAbs(w->x - x) < 0.3, qPrintable(QStringLiteral("%1 at x %2, expected %3")
                                                      .arg(QLatin1String(name))
                                                      .arg(w->x)
                                                      .arg(x)));
    }
}

QTEST_MAIN(TestPrintQueue)
#include "test_print_queue.moc"
