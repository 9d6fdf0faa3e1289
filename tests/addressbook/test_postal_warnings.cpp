// The postal code against the address where the address book takes it: the
// entry dialog asks before it saves, the import offers to fix every code that
// lost its leading 0 at once and reports the rows it stored with a warning.
#include "2-db/Database.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-addressbook/ui/FrmCorpInput.h"
#include "6-addressbook/ui/FrmImportRecipients.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Both tests run from data rows whose yes column is the answer given to the question. Folder,
// database and recorder are locals of the test function, so each data row starts afresh.
class TestPostalWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryDialogAsksBeforeSaving_data();
    void entryDialogAsksBeforeSaving();
    void importFixesDroppedZerosAtOnce_data();
    void importFixesDroppedZerosAtOnce();
};

namespace {
const QString kOther = "邮编 100871 属于北京市，地址却是上海市…\n仍要保存吗？";
const QString kZero = "邮编只有五位，开头的 0 可能丢了：\n10010 → 010010？";

QStringList storedCodes()
{
    QStringList codes;
    QSqlQuery q(Database::SharedConnection());
    // SQL promises no order without ORDER BY, and the codes are compared as a list, in the order
    // of the rows entered.
    q.exec("SELECT FClientYouBian FROM Qel_ZuziZozoClientList ORDER BY FID");
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}
} // namespace

void TestPostalWarnings::entryDialogAsksBeforeSaving_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("stored");

    // No does not mean the same in the two questions. Here it returns to the dialog with nothing
    // stored; for a lost 0 it keeps the five digits and saves them, as "five digits kept" shows.
    QTest::newRow("another division, back to the code")
        << "100871"
        << "上海市杨浦区邯郸路220号" << false << QStringList{kOther} << QStringList();
    QTest::newRow("another division, saved as typed")
        << "100871"
        << "上海市杨浦区邯郸路220号" << true << QStringList{kOther, "填加成功"}
        << QStringList{"100871"};
    QTest::newRow("leading 0 put back") << "10010"
                                        << "内蒙古呼和浩特市新城区" << true
                                        << QStringList{kZero, "填加成功"} << QStringList{"010010"};
    QTest::newRow("five digits kept") << "10010"
                                      << "内蒙古呼和浩特市新城区" << false
                                      << QStringList{kZero, "填加成功"} << QStringList{"10010"};
    // No question is asked, so the success message is the only box and the prepared answer is not
    // needed.
    QTest::newRow("code fits") << "200433"
                               << "上海市杨浦区邯郸路220号" << true << QStringList{"填加成功"}
                               << QStringList{"200433"};
}

void TestPostalWarnings::entryDialogAsksBeforeSaving()
{
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(bool, yes);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, stored);
    TestAppFolder app(false);
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    boxes.answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    // The list is declared before the dialog that is given its address, so it is destroyed after
    // it.
    FrmCorp list(FrmCorp::Mode::Maintain);
    FrmCorpInput d(&list);
    d.show();
    // The focus check at the end needs an active window; without one, focusWidget() can be null.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.findChild<QLineEdit*>("TxtClientLXR")->setText("张三");
    d.findChild<QLineEdit*>("TxtAddress")->setText(address);
    d.findChild<QLineEdit*>("TxtZipCode")->setText(code);
    d.findChild<QPushButton*>("CmdOk")->click();
    QCOMPARE(boxes.texts(), texts);
    QCOMPARE(boxes.shown.first().caption,
             texts.first() == "填加成功" ? QString("鹭岚软件提示") : QString("询问"));
    QCOMPARE(storedCodes(), stored);
    // Nothing stored means the dialog was sent back: it must stay open, with the focus in the
    // postal code field and the typed code unchanged.
    if (stored.isEmpty()) {
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("TxtZipCode"));
        QCOMPARE(d.findChild<QLineEdit*>("TxtZipCode")->text(), code);
    }
}

void TestPostalWarnings::importFixesDroppedZerosAtOnce_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("report");
    // The same counts serve both answers, because a row with a warning is still imported.
    const QString counts = "导入 5 位收信人，更新 0 位，跳过重复的 0 位，有误未导入 0 行。";
    const QString other = "第 3 行：邮编 100871 属于北京市，地址却是上海市…";
    // Row 6 has the same digits as row 2, but its address is in Beijing. No 0 is offered for it,
    // so 10010 is stored under either answer and no report names it.
    QTest::newRow("fixed") << true << QStringList{"010010", "100871", "200433", "050051", "10010"}
                           << counts + "\n邮编与地址不符（已导入，请核对）1 行：\n" + other;
    // Rows 2 and 5 join row 3 in the report when their codes are left as they were, in the order
    // of the file: three warnings instead of one.
    QTest::newRow("kept") << false << QStringList{"10010", "100871", "200433", "50051", "10010"}
                          << counts +
                                 "\n邮编与地址不符（已导入，请核对）3 行：\n第 2 行：10010 → "
                                 "010010？\n" +
                                 other + "\n第 5 行：50051 → 050051？";
}

void TestPostalWarnings::importFixesDroppedZerosAtOnce()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, stored);
    QFETCH(QString, report);
    TestAppFolder app(false);
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    // One answer is enough for both short codes, since the import asks once for all of them.
    boxes.answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    QTemporaryDir dir;
    const QString path = dir.filePath("通讯录.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A spreadsheet saved the codes as numbers: 010010 lost its 0.
    file.write("姓名,地址,邮编\r\n"
               "王一,内蒙古呼和浩特市新城区,10010\r\n"
               "王二,上海市杨浦区邯郸路220号,100871\r\n"
               "王三,上海市杨浦区邯郸路220号,200433\r\n"
               "王四,河北省石家庄市,50051\r\n"
               "王五,北京市海淀区,10010\r\n");
    // Closing writes out what QFile still buffers; the window then reads the file by its path.
    file.close();
    FrmImportRecipients w;
    QVERIFY(w.openFile(path));
    w.findChild<QPushButton*>("CmdImport")->click();
    // Exactly two boxes in this order: the question before anything is stored, then the report.
    QCOMPARE(boxes.texts(),
             (QStringList{"有 2 行的邮编只有五位，开头的 0 可能丢了：\n第 2 行：10010 → 010010？\n"
                          "第 5 行：50051 → 050051？\n是否全部补上开头的 0？",
                          report}));
    QCOMPARE(boxes.shown.first().caption, QString("询问"));
    // A warning under either answer, as row 3 is reported both times.
    QCOMPARE(boxes.last().icon, MsgIcon::Warning);
    QCOMPARE(storedCodes(), stored);
}

QTEST_MAIN(TestPostalWarnings)
#include "test_postal_warnings.moc"
