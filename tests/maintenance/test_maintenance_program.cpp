/*
 * Exercises the maintenance program's windows and its hold on the database inside one Qt test
 * process. initTestCase opens a temporary database and calls MaintenanceProgram::prepare once,
 * before the window tests look for its effects. A modal window blocks its caller, so each test
 * registers a WhenModal handler first and then opens the window. The lock test works in a folder
 * of its own and goes through refusal, holding and release in that order.
 */
#include "2-db/DatabaseLocks.h"
#include "6-help/ui/HelpWindow.h"
#include "6-maintenance/app/MaintenanceProgram.h"
#include "6-maintenance/ui/FrmBackUp.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/FrmFindBackFile.h"
#include "6-maintenance/ui/MaintenanceMessages.h"
#include "7-app/ui/Startup.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The maintenance program as it starts: Qt's own dialogs in Chinese and F1
// opening the backup and restore page over each of its windows.
class TestMaintenanceProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileDialogIsChinese();
    void f1OpensTheBackupPage();
    void envelopePrinterWaitsWhileItIsOpen();

private:
    std::unique_ptr<TestAppFolder> m_app;
};

void TestMaintenanceProgram::initTestCase()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    MaintenanceProgram::prepare();
}

void TestMaintenanceProgram::fileDialogIsChinese()
{
    FrmFindBackFile window;
    window.show();
    QStringList buttons, labels;
    // Has to be in place before the click below, which comes back only once reject() has ended the
    // dialog; the texts gathered here are compared after that.
    WhenModal dialog([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        QVERIFY(files);
        for (QAbstractButton* b : files->findChild<QDialogButtonBox*>()->buttons())
            buttons << b->text();
        for (QLabel* l : files->findChildren<QLabel*>())
            labels << l->text();
        files->reject();
    });
    window.findChild<QPushButton*>("Browse1")->click();
    QVERIFY2(buttons.contains(QStringLiteral("打开(&O)")), qPrintable(buttons.join('|')));
    QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join('|')));
    // Translated buttons do not prove that the labels are translated too, so the English ones are
    // looked for separately.
    for (const QString english : {"Look in:", "File &name:", "Files of type:"})
        QVERIFY2(!labels.contains(english), qPrintable(labels.join('|')));
}

void TestMaintenanceProgram::f1OpensTheBackupPage()
{
    FrmBeiFen main;
    FrmBackUp backup(&main);
    FrmFindBackFile restore(&main);
    for (QDialog* window : {static_cast<QDialog*>(&main), static_cast<QDialog*>(&backup),
                            static_cast<QDialog*>(&restore)}) {
        // Stays empty when F1 brings up no HelpWindow, so the comparison after exec() fails
        // instead of passing unnoticed.
        QString shown;
        WhenModal f1([&](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key_F1);
            if (auto* help = modal->findChild<HelpWindow*>()) {
                shown = help->currentPage();
                help->close();
            }
            // Ends the exec() below; without it the loop would never reach the next window.
            modal->close();
        });
        window->exec();
        QCOMPARE(shown, QString("backup.html"));
    }
}

void TestMaintenanceProgram::envelopePrinterWaitsWhileItIsOpen()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    {
        // Open while the envelope printer runs: refused, with the reason.
        DatabaseLocks::ProgramInUse program;
        QVERIFY(program.acquire());
        DatabaseLocks::MaintenanceRunning lock;
        QVERIFY(!MaintenanceProgram::holdDatabase(lock));
        QCOMPARE(boxes.texts(), QStringList{MaintenanceMessages::programRunning()});
    }
    // Leaving the block gave up both locks, so holding the database can succeed now.
    boxes.clear();
    DatabaseLocks::MaintenanceRunning lock;
    QVERIFY(MaintenanceProgram::holdDatabase(lock));
    // Its own backup still runs while it holds the database.
    FrmBackUp backup;
    backup.findChild<QLineEdit*>("Text1")->setText(app.path() + "Backup/open.mdb");
    backup.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.texts(), QStringList{"数据备份完成！"});
    // The envelope printer does not start meanwhile; it does once it closes.
    boxes.clear();
    // Both starts return Ended, so the outcome cannot tell them apart; only the recorded message
    // shows whether maintenance was the reason.
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QCOMPARE(boxes.texts(), QStringList{Startup::kMaintenanceRunningMessage});
    MaintenanceProgram::releaseDatabase(lock);
    boxes.clear();
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY(!boxes.texts().contains(Startup::kMaintenanceRunningMessage));
}

QTEST_MAIN(TestMaintenanceProgram)
#include "test_maintenance_program.moc"
