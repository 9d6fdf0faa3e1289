// One operator's day, window by window, through the program's own commands:
// start-up and login, a password, a sender profile, three recipients, an
// envelope found by mnemonic, a print-position nudge proved on paper, saving,
// marking it posted, exporting the address book, backup and restore, and the
// next login with the new password.
#include "1-platform/AppPaths.h"
#include "1-platform/Clock.h"
#include "1-platform/FontSubstitutes.h"
#include "1-platform/NetworkState.h"
#include "2-db/Database.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/ZuziZozoInput.h"
#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"
#include "6-envelope/PrintSetTexts.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PdfSavedNotice.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-help/ui/FrmTips.h"
#include "6-history/ui/FrmListPost.h"
#include "6-maintenance/BackupSummary.h"
#include "6-maintenance/app/MaintenanceNavigator.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/MaintenanceMessages.h"
#include "7-app/ui/FrmLogin.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "7-app/ui/ProgramExit.h"
#include "7-app/ui/Startup.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/PdfPrintTarget.h"
#include "support/PdfText.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
const QString kPassword = QStringLiteral("晨光2026");

template <class T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no" << name << "in" << w->objectName();
    return found;
}

void setBox(QWidget* w, const char* name, const QString& text)
{
    if (auto* edit = child<QLineEdit>(w, name))
        edit->setText(text);
}

// The program's end asks the application to quit, which makes every later
// exec() return at once; the maintenance program and the next start are new
// processes in real life. A short application loop clears the request.
void clearQuitRequest()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

FrmMain* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<FrmMain*>(w); main && main->isVisible())
            return main;
    return nullptr;
}

// The left edge of the recipient's postal code on the printed page: the
// leftmost digit on the code's line.
double codeLeft(const QString& pdf, double lineTop)
{
    const QList<PdfPage> pages = readPdfWords(pdf);
    if (pages.size() != 1)
        return -1000;
    double left = 1e9;
    for (const PdfWord& w : pages[0].words)
        if (qAbs(w.y - lineTop) < 0.6 && !w.text.isEmpty() && w.text.at(0).isDigit())
            left = qMin(left, w.x);
    return left;
}
} // namespace

class TestOperatorDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void wholeDay();

private:
    // Runs the program's start with the real welcome and login windows and
    // logs in as Admin with `password`.
    bool start(const QString& password);
    void printTo(FrmPost* form, const QString& file);

    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<ScriptedFileDialogs> m_files;
    std::unique_ptr<RecordingDesktop> m_desktop;
    std::unique_ptr<InstalledQueues> m_queues;
    std::unique_ptr<PrintDialogInPlace> m_printDialog;
    std::unique_ptr<Startup> m_startup;
    Navigator m_navigator;
    QTemporaryDir m_out;
};

// The messages shown since the last check, exactly; then starts afresh.
#define EXPECT_SHOWN(...)                                                                          \
    do {                                                                                           \
        const QStringList shown = m_boxes->texts();                                                \
        m_boxes->clear();                                                                          \
        QCOMPARE(shown, (QStringList{__VA_ARGS__}));                                               \
    } while (false)

void TestOperatorDay::initTestCase()
{
    FontSubstitutes::install();
    NetworkState::setOverride(false);
    // Printers to choose from, and the print dialog, as the program installs it.
    m_queues = std::make_unique<InstalledQueues>();
    m_printDialog = std::make_unique<PrintDialogInPlace>();
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    m_app = std::make_unique<TestAppFolder>();
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
    m_desktop = std::make_unique<RecordingDesktop>();
}

void TestOperatorDay::cleanupTestCase()
{
    if (FrmMain* main = mainWindow())
        main->close();
    m_startup.reset();
    ProgramExit::resetExitRequest();
    m_printDialog.reset();
    m_queues.reset();
    NetworkState::setOverride(std::nullopt);
    Clock::useSystem();
    m_desktop.reset();
    m_files.reset();
    m_boxes.reset();
    m_app.reset();
}

bool TestOperatorDay::start(const QString& password)
{
    QStringList order;
    m_startup = std::make_unique<Startup>(m_app->path());
    m_startup->showWelcome = [&] {
        FrmTips tips;
        QTimer::singleShot(0, &tips, [&] {
            order << tips.objectName();
            QTest::mouseClick(tips.findChild<QLabel*>("Label10"), Qt::LeftButton);
        });
        tips.exec();
    };
    m_startup->showLogin = [&] {
        whenModal("FrmLogin", [&](QDialog* login) {
            order << login->objectName();
            auto* user = child<QComboBox>(login, "CmbUser");
            user->setCurrentIndex(user->findText("Admin"));
            setBox(login, "TxtPwd", password);
            QTest::mouseClick(child<QPushButton>(login, "CmdLogin"), Qt::LeftButton);
        });
        return FrmLogin::ShowLogin(m_navigator, true);
    };
    const bool open = m_startup->run() == Startup::Outcome::MainWindowOpen;
    if (order != QStringList{"FrmTips", "FrmLogin"})
        qWarning() << "start-up order" << order;
    return open && order == QStringList{"FrmTips", "FrmLogin"} && mainWindow();
}

void TestOperatorDay::printTo(FrmPost* form, const QString& file)
{
    // The operator chooses a PDF file in the print dialog.
    whenModal(QStringLiteral("FrmPrintChoice"), [&](QDialog* dialog) {
        child<QRadioButton>(dialog, "OptPdf")->setChecked(true);
        child<QLineEdit>(dialog, "TxtPdfFile")->setText(file);
        child<QPushButton>(dialog, "CmdOK")->click();
    });
    m_boxes->answers = {MsgAnswer::No}; // the notice's 确定, not 打开文件夹
    child<QAction>(form, "ToolBarPrint")->trigger();
}

void TestOperatorDay::wholeDay()
{
    // --- 1. First start on a fresh program folder, login as Admin. ---
    QVERIFY(!QFile::exists(m_app->databaseFile()));
    QVERIFY(start(QString()));
    EXPECT_SHOWN();
    FrmMain* main = mainWindow();
    QVERIFY(main);
    QVERIFY(QFile::exists(m_app->databaseFile()));
    QCOMPARE(markedAccounts(), 1);

    // --- 2. A password for Admin through the system menu. ---
    whenModal("FrmChgPwd", [](QDialog* w) {
        setBox(w, "TxtOldPwd", QString());
        setBox(w, "TxtNewPwd", kPassword);
        setBox(w, "TxtRePwd", kPassword);
        QTest::mouseClick(child<QPushButton>(w, "CmdOk"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
    });
    child<QAction>(main, "SysMenuChgPwd")->trigger();
    EXPECT_SHOWN("密码修改成功！");
    QVERIFY(queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Admin'")
                .toString()
                .startsWith('$'));

    // --- 3. The sender profile for DL envelopes. ---
    whenModal("FrmBankIDManager", [](QDialog* w) {
        child<QPushButton>(w, "CmdAdd")->click();
        auto* types = child<QComboBox>(w, "CmbBankList");
        types->setCurrentIndex(types->findText("DL号信封"));
        QVERIFY(types->currentIndex() >= 0);
        setBox(w, "TxtOwnCorp", "鹭岛文具厂");
        setBox(w, "TxtAddress", "厦门市思明区文具路8号");
        setBox(w, "TxtCode", "361000");
        setBox(w, "TxtOwnName", "陈晨");
        setBox(w, "TxtTel", "0592-1234567");
        child<QPushButton>(w, "CmdAdd")->click();
        QCOMPARE(child<DataGrid>(w, "FpSpreadMain")->rows(), 1);
        child<QPushButton>(w, "CmdClose")->click();
    });
    child<QAction>(main, "MenuOweInfo")->trigger();
    EXPECT_SHOWN("填加成功！");
    QCOMPARE(queryValue("SELECT FPostID || '|' || FOwnCorp FROM Qel_ZuziZozoNoIDList").toString(),
             QString("5|鹭岛文具厂"));

    // --- 4. Three recipients through the address book in maintenance mode. ---
    struct Person
    {
        QString name, organisation, address, code;
    };
    const QList<Person> people{
        {"张三", "鹭岛科技有限公司", "厦门市思明区湖滨南路1号", "361001"},
        {"李四", "北方贸易公司", "北京市海淀区中关村3号", "100080"},
        {"王五", "东海渔业公司", "上海市浦东新区5号", "200120"},
    };
    whenModal("FrmCorp", [&](QDialog* w) {
        for (const Person& p : people) {
            whenModal("FrmCorpInput", [&](QDialog* d) {
                setBox(d, "TxtClientLXR", p.name);
                setBox(d, "TxtCompany", p.organisation);
                setBox(d, "TxtAddress", p.address);
                setBox(d, "TxtZipCode", p.code);
                child<QPushButton>(d, "CmdOk")->click();
                QVERIFY(!d->isVisible());
            });
            child<QAction>(w, "ToolBarAdd")->trigger();
        }
        QCOMPARE(child<DataGrid>(w, "FpSpreadMain")->rows(), 3);
        w->close();
    });
    child<QAction>(main, "MenuClient")->trigger();
    EXPECT_SHOWN("填加成功", "填加成功", "填加成功");
    QCOMPARE(queryValue("SELECT FClientNameZJF FROM Qel_ZuziZozoClientList WHERE FClientName = "
                        "'李四'")
                 .toString(),
             QString("LS"));

    // --- 5.-8. The envelope: lookup, nudge, print, save, history. ---
    const QString before = m_out.filePath("before.pdf");
    const QString after = m_out.filePath("after.pdf");
    double codeX = 0, codeLineTop = 0, codePrintX = 0, storedX = 0;
    QStringList seen;
    whenModal("FrmPost", [&](QDialog* dialog) {
        auto* form = qobject_cast<FrmPost*>(dialog);
        QVERIFY(form);
        QCOMPARE(form->layout().page().postId, 5);
        seen << "form";

        // 5. Mnemonic letters and Enter fill the recipient.
        auto* org = child<QComboBox>(form, "CmbClientName");
        org->setFocus();
        org->setEditText("ls");
        QTest::keyClick(org->lineEdit(), Qt::Key_Return);
        QCOMPARE(org->currentText(), QString("北方贸易公司"));
        QCOMPARE(child<QLineEdit>(form, "TxtClientName")->text(), QString("李四"));
        QCOMPARE(child<QComboBox>(form, "CmbClientAdd")->currentText(),
                 QString("北京市海淀区中关村3号"));
        QCOMPARE(child<ZuziZozoInput>(form, "ZuziZozoInput1")->text(), QString("100080"));

        // 7a. A print before the nudge.
        const PrintLayout page = form->layout().page();
        LayoutItem code;
        for (const LayoutItem& item : form->layout().items())
            if (item.fieldName == QLatin1String("ZuziZozoInput1"))
                code = item;
        codePrintX = code.printX;
        codeX = page.billLeft + code.printX;
        // pdftotext puts a word's top at the stand-in face's ascent (1.151 em)
        // above the baseline, which lies 0.86 em below the line's top.
        codeLineTop = page.billTop + code.printY + (0.86 - 1.151) * code.fontSize * 25.4 / 72;
        printTo(form, before);
        seen << "printed";

        // 6. The recipient's postal code three millimetres to the right.
        whenModal("FrmPrintSet", [&](QDialog* set) {
            auto* list = child<QListWidget>(set, "ListField");
            list->setCurrentRow(0);
            QCOMPARE(list->currentItem()->text(), QString("收信人邮编"));
            auto* right = child<QLineEdit>(set, "TxtPrintOfXRight");
            right->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            right->setText("3");
            list->setFocus(Qt::TabFocusReason); // leaving the box applies the nudge
            QCoreApplication::processEvents();
            QCOMPARE(child<QLineEdit>(set, "TxtPrintOfX")->text().toDouble(), code.printX + 3);
            child<QPushButton>(set, "CmdOk")->click();
            seen << "nudged";
            if (set->isVisible())
                child<QPushButton>(set, "CmdClose")->click();
        });
        child<QAction>(form, "ToolBarSet")->trigger();
        storedX = queryValue("SELECT FPrintOfX FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = "
                             "(SELECT FPostItemID FROM Qel_ZuziZozoTypeList WHERE FPostID = 5) "
                             "AND FFieldName = 'ZuziZozoInput1'")
                      .toDouble();

        // 7b. The print after it.
        printTo(form, after);

        // 8. Saved, found in the history and marked posted.
        child<QAction>(form, "ToolBarSave")->trigger();
        whenModal("FrmListPost", [&](QDialog* list) {
            child<QComboBox>(list, "CmbConditions")->setCurrentText("按收信人姓名过滤");
            child<QLineEdit>(list, "TxtConditions")->setText("李四");
            auto* grid = child<DataGrid>(list, "FpSpreadMain");
            if (!grid)
                grid = list->findChild<DataGrid*>();
            QCOMPARE(grid->rows(), 1);
            QCOMPARE(grid->text(4, 1), QString("李四"));
            QCOMPARE(grid->text(3, 1), QString("信件未寄出"));
            QTableView* view = grid->view();
            const QRect cell = view->visualRect(view->model()->index(0, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            auto* mark = child<QAction>(list, "ToolBarQianShou");
            QCOMPARE(mark->text(), QString("确认寄出"));
            m_boxes->answers = {MsgAnswer::Yes};
            mark->trigger();
            QCOMPARE(grid->text(3, 1), QString("信件已寄出"));
            seen << "posted";
        });
        child<QAction>(form, "ToolBarFind")->trigger();
        form->close();
    });
    child<QAction>(main, "MenuPrintPost")->trigger();
    QCOMPARE(seen, (QStringList{"form", "printed", "nudged", "posted"}));
    // The print dialog is the one question; after it, where the PDF went.
    EXPECT_SHOWN(PdfSavedNotice::text(before), PrintSetTexts::saveDone(),
                 PdfSavedNotice::text(after), "保存成功", "确认当前记录的信件已寄出吗?");
    QVERIFY2(qAbs(storedX - codePrintX - 3) < 0.001,
             qPrintable(QStringLiteral("stored %1, was %2").arg(storedX).arg(codePrintX)));
    const double leftBefore = codeLeft(before, codeLineTop);
    const double leftAfter = codeLeft(after, codeLineTop);
    QVERIFY2(qAbs(leftBefore - codeX) < 0.3,
             qPrintable(QStringLiteral("code at %1, expected %2").arg(leftBefore).arg(codeX)));
    QVERIFY2(qAbs(leftAfter - leftBefore - 3) < 0.3,
             qPrintable(QStringLiteral("%1 -> %2").arg(leftBefore).arg(leftAfter)));
    QCOMPARE(queryValue("SELECT FClientName || '|' || FClientCode || '|' || FQianShou || '|' || "
                        "FCreat FROM Qel_ZuziZozoSave")
                 .toString(),
             QString("李四|100080|信件已寄出|Admin"));

    // --- 9. The address book exported to a sheet. ---
    const QString sheet = m_out.filePath("收信人.xls");
    m_files->answers = {sheet};
    whenModal("FrmCorp", [](QDialog* w) {
        child<QAction>(w, "ToolBarExport")->trigger();
        w->close();
    });
    child<QAction>(main, "MenuClient")->trigger();
    EXPECT_SHOWN("数据导出成功！打开导出的文件查看时请注意有些项目如没显示是由于隐藏了，"
                 "您只需要拉开EXCEL标题字母A、B、C等之间的距离即可显示！");
    QProcess dump;
    dump.start("/usr/bin/python3",
               {QString(QEL_SOURCE_DIR) + "/tests/components/xls_dump.py", sheet});
    QVERIFY(dump.waitForFinished(60000));
    QCOMPARE(dump.exitCode(), 0);
    const QJsonArray rows =
        QJsonDocument::fromJson(dump.readAllStandardOutput()).object()["rows"].toArray();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].toArray()[1].toString(), QString("收信人姓名"));
    QStringList exported;
    for (int r = 1; r < rows.size(); ++r)
        exported << rows[r].toArray()[1].toString() + "|" + rows[r].toArray()[6].toString() + "|" +
                        rows[r].toArray()[8].toString();
    exported.sort();
    QStringList expected;
    for (const Person& p : people)
        expected << p.name + "|" + p.address + "|" + p.code;
    expected.sort();
    QCOMPARE(exported, expected);

    // --- 10. Backup and restore with the maintenance windows. ---
    // The maintenance leaves the database alone while the program runs...
    {
        FrmBeiFen maintenance;
        maintenance.show();
        child<QPushButton>(&maintenance, "Command3")->click();
        maintenance.close();
    }
    EXPECT_SHOWN(MaintenanceMessages::programRunning());
    // ... so the operator ends it first.
    main->close();
    QVERIFY(ProgramExit::exitRequested());
    QVERIFY(!Database::isOpen());
    m_startup.reset(); // the program's hold on the database goes with it
    ProgramExit::resetExitRequest();
    clearQuitRequest();
    EXPECT_SHOWN();

    const QString backup = AppPaths::backupFolder() + "26-03-02.mdb";
    {
        // The maintenance program's windows, opened as it opens them.
        MaintenanceNavigator navigator;
        FrmBeiFen maintenance;
        navigator.answerRequestsOf(&maintenance);
        maintenance.show();
        whenModal("FrmBackUp", [&](QDialog* w) {
            QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(w, "Text1")->text()), backup);
            child<QPushButton>(w, "Command1")->click();
        });
        child<QPushButton>(&maintenance, "Command1")->click();
        EXPECT_SHOWN("数据备份完成！");
        QVERIFY(QFile::exists(backup));

        // A recipient added after the backup (straight into the database: the
        // envelope program is not running now)...
        QVERIFY(Database::OpenDatabase());
        QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName) VALUES ('赵六')"));
        QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 4);
        Database::close();

        // ... is gone after the restore.
        ScriptedFileDialogs dialogs;
        dialogs.answers = {backup};
        whenModal("FrmFindBackFile", [&](QDialog* w) {
            child<QPushButton>(w, "Browse1")->click();
            child<QPushButton>(w, "Command1")->click();
        });
        child<QPushButton>(&maintenance, "Command2")->click();
        maintenance.close();
    }
    // Asked first, naming the backup's date and its rows.
    EXPECT_SHOWN(BackupSummary::read(backup).restoreQuestion(), "数据恢复成功!");
    if (!Database::isOpen())
        QVERIFY(Database::OpenDatabase());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 3);
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientName = '赵六'")
                 .toInt(),
             0);
    Database::close();

    // --- 11. The next start takes the new password. ---
    QVERIFY(start(kPassword));
    EXPECT_SHOWN();
    QVERIFY(mainWindow());
    QCOMPARE(markedAccounts(), 1);
    QCOMPARE(
        queryValue("SELECT FQianShou FROM Qel_ZuziZozoSave WHERE FClientName = '李四'").toString(),
        QString("信件已寄出"));
}

QTEST_MAIN(TestOperatorDay)
#include "test_operator_day.moc"
