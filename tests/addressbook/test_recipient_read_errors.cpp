// A database file damaged on disk while the program runs: the lists say that
// what they show is incomplete instead of showing a shortened list silently.
#include "2-db/Database.h"
#include "4-widgets/DataGrid.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "support/HotJournal.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QtTest>

class TestRecipientReadErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedPagesAreReported();
};

void TestRecipientReadErrors::damagedPagesAreReported()
{
    TestAppFolder app(false);
    QVERIFY(app.openDatabase());
    QVERIFY(Database::SharedConnection().transaction());
    for (int i = 0; i < 2000; ++i)
        QVERIFY(execSql(
            "INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES (?, ?)",
            {QVariant(QStringLiteral("收信人%1").arg(i)), QVariant(QString(100, QChar(u'址')))}));
    QVERIFY(Database::SharedConnection().commit());
    {
        RecordingMessageBoxes boxes;
        FrmCorp whole(FrmCorp::Mode::Maintain);
        QCOMPARE(whole.grid()->rows(), 2000);
        QVERIFY(boxes.shown.isEmpty());
    }

    // Pages in the second half of the file overwritten; the change counter in
    // the header moves, as with any other writer, so the open connection
    // reads the file again.
    const qint64 size = QFileInfo(app.databaseFile()).size();
    for (qint64 page = size / 4096 / 2; page * 4096 < size; page += 3)
        QVERIFY(overwriteBytes(app.databaseFile(), page * 4096, 16, '\x7f'));
    QVERIFY(overwriteBytes(app.databaseFile(), 24, 4, '\x11'));

    RecordingMessageBoxes boxes;
    FrmCorp damaged(FrmCorp::Mode::Maintain);
    QVERIFY(damaged.grid()->rows() < 2000);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY2(boxes.last().text.startsWith("读取收信人信息时出错，列表不完整："),
             qPrintable(boxes.last().text));
    QCOMPARE(boxes.last().caption, QString("错误提示"));
}

QTEST_MAIN(TestRecipientReadErrors)
#include "test_recipient_read_errors.moc"
