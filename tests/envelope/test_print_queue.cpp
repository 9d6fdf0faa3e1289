#include "2-db/StandardEnvelopes.h"
#include "4-widgets/ZuziZozoInput.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "support/CupsPdfOutput.h"
#include "support/EnvelopeData.h"
#include "support/PdfText.h"
#include "support/PrintedEnvelope.h"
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

class TestPrintQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTypeBothDirectionsThroughTheDefaultQueue();
};

// A fresh database's six types, fed either way, printed by the envelope form's
// print command onto the default queue: the sheet cups-pdf writes has every
// line where its setting says and the digits in the picture's boxes.
void TestPrintQueue::everyTypeBothDirectionsThroughTheDefaultQueue()
{
    if (qEnvironmentVariable("QEL_CUPS_READY") != QLatin1String("1"))
        QFAIL("No CUPS print queue: run through scripts/test-env.sh (QEL_CUPS_READY is not 1).");
    QVERIFY2(!QPrinterInfo::defaultPrinterName().isEmpty(), "no default printer");

    TestAppFolder app;
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        QVERIFY(addSenderProfile(
            type.postId, "SenderCoLongEnoughToWrapOntoASecondLineOfTheSenderBlock",
            "SenderRoadNumberEightyEightIsLongEnoughToWrapOntoTheSecondLine", "361005"));
    QVERIFY(addRecipient("ACMEOrganisationWithANameLongEnoughToWrapOntoASecondLineOfTheEnvelope"
                         "ForEveryTypeOfEnvelopeEvenTheBiggestC4",
                         "Zhang",
                         "RoadEightyEightWithAnAddressLongEnoughToWrapOntoASecondLineOfEvery"
                         "EnvelopeTypeEvenOnTheBiggestC4Envelope",
                         "104871"));
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientPhone = ?", {"13905921234"}));
    // The job is titled after the recipient: a name of this run only.
    const QString name = QStringLiteral("Zhang%1").arg(QCoreApplication::applicationPid());
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientName = ?", {name}));

    for (int feed : {1, 2}) {
        QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ?", {feed}));
        FrmPost form;
        auto* types = form.findChild<QComboBox*>(QStringLiteral("CmbSelBank"));
        QCOMPARE(types->count(), 6);
        for (int t = 0; t < types->count(); ++t) {
            types->setCurrentIndex(t);
            const int postId = form.layout().page().postId;
            auto* org = form.findChild<QComboBox*>(QStringLiteral("CmbClientName"));
            org->setCurrentIndex(0);
            Q_EMIT org->activated(0); // as the operator's pick from the list
            QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("TxtClientName"))->text(), name);
            QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("TxtClientPhone"))->text(),
                     QString("13905921234"));
            // cups-pdf names its files by the job title and replaces a file of
            // the same name, so the job's output is the file written since.
            const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
            boxes.clear();
            form.findChild<QAction*>(QStringLiteral("ToolBarPrint"))->trigger();
            QCOMPARE(boxes.texts(), QStringList{"请按确认键开始信封打印，按取消键放弃打印！打印"
                                                "完毕请点击填写信封开具新的信封！"});
            const PrintLayout page = form.layout().page();
            const QSizeF envelope(page.billWidth, page.billHeight);
            const QString produced =
                waitForCupsPdf(start, feed == 2 ? envelope.transposed() : envelope, name);
            QVERIFY2(!produced.isEmpty(),
                     qPrintable("no new PDF in " + cupsPdfFolder() + " after 30 s"));
            const auto removeOutput = qScopeGuard([produced] { QFile::remove(produced); });

            QCOMPARE(page.fangXiang, feed);
            PrintedEnvelope printed;
            QString error;
            QVERIFY2(printed.read(produced, envelope, feed, &error), qPrintable(error));
            // Texts too long for their place print smaller (ItemFit): checked at that size.
            QList<LayoutItem> items = form.layout().items();
            const ItemFit::Plan fit = ItemFit::plan(page, items, form.contents());
            for (LayoutItem& item : items)
                if (const ItemFit::Fitted* f = fit.find(item.fieldName)) {
                    item.fontSize = f->fontSize;
                    item.printWrap = f->wrap;
                }
            QStringList faults =
                printed.check(page, items, form.contents(), standardCodeBoxes(postId),
                              PrintedEnvelope::Lines::ByInk);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 feed %2:\n%3")
                                                      .arg(types->currentText())
                                                      .arg(feed)
                                                      .arg(faults.join(QLatin1Char('\n')))));
            // Give cups-pdf a new second, so the next job's file is told apart.
            QTest::qWait(1100);
        }
    }
}

QTEST_MAIN(TestPrintQueue)
#include "test_print_queue.moc"
