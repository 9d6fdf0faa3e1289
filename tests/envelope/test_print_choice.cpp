/*
 * Works the print dialog first by itself, then through the real envelope form, with message boxes
 * and file dialogs answered by script so that nothing waits for a person. Each test gets its own
 * application folder and database with one sender profile and one recipient. For the form tests a
 * PrintDialogAnswer must exist before the print action is triggered; it works the widgets of a
 * real dialog and hands the resulting choice back to the form. The tests then judge by what is
 * left behind: message texts, pages read back from the PDF, the settings file and the print
 * queue's output.
 */
#include "1-platform/AppPaths.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintChoice.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "support/CupsPdfOutput.h"
#include "support/EnvelopeData.h"
#include "support/PdfPrintTarget.h"
#include "support/PdfText.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <functional>

// 打印信封 asks where to print: a printer (the type's own, remembered in the
// program's settings) with copies, or a PDF file.
namespace {
const QString kNoPrinterInstalled =
    QStringLiteral("您的计算机没有安装打印机，请安装打印机后再进行此操作！");

// Finds a widget or action by object name and type, at any depth below the parent. A wrong name or
// type ends the whole test program through qFatal, so callers use the result without a null check.
template <typename T> T* choiceChild(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Answers "where to print" in the print dialog's place, with the real window
// worked by `work` (no modal loop). Records the choice the dialog offered.
struct PrintDialogAnswer
{
    // Must be set before the form prints, because calling an empty std::function throws. It may be
    // replaced between two prints.
    std::function<void(FrmPrintChoice&)> work;
    // Copied before the dialog is built, so it keeps what the form proposed even when the dialog
    // changes the choice or is cancelled.
    PrintChoice offered;
    int asked = 0;
    // Declared last, so it is built after the members its lambda uses and destroyed before them.
    // The lambda holds this, so the struct must stay where it was created.
    ScriptedPrintChoices choices{[this](PrintChoice* choice) {
        ++asked;
        offered = *choice;
        FrmPrintChoice dialog(*choice, PrinterAccess::installedNames(), choices.lastOwner);
        work(dialog);
        // The dialog is never executed, and its result stays Rejected until something accepts it.
        // Work that leaves the dialog open therefore counts as a cancel, and the caller's choice
        // stays untouched.
        if (dialog.result() != QDialog::Accepted)
            return false;
        *choice = dialog.choice();
        return true;
    }};
};

// Returns the whole trimmed output of lpstat, not just a queue name, which is enough to compare
// before and after. The text is empty when lpstat cannot be started.
QString systemDefault()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    lpstat.waitForFinished(10000);
    return QString::fromUtf8(lpstat.readAllStandardOutput()).trimmed();
}
} // namespace

class TestPrintChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dialogOffersPrinterCopiesAndPdf();
    void printsToTheChosenPdfFile();
    void printsCopiesOnTheChosenQueueAndRemembersIt();
    void withoutPrinterOnlyPaperIsRefused();
    void failedEnvelopeIsToldOnce();

private:
    // Held by pointer so that init builds and cleanup destroys them for each test; as plain
    // members they would live as long as the test object and carry state from one test to the
    // next.
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<ScriptedFileDialogs> m_files;
};

void TestPrintChoice::init()
{
    // The application folder comes first because the database opened in the next step belongs to
    // it, and the two records need that database.
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(addSenderProfile(kDlType, "SenderCo", "SenderRoad", "361000"));
    QVERIFY(addRecipient("ACME", "Zhang", "RoadNine", "100871"));
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
}

void TestPrintChoice::cleanup()
{
    // Released in the reverse order of init, so the application folder outlives the scripted
    // dialogs and message boxes.
    m_files.reset();
    m_boxes.reset();
    m_app.reset();
}

void TestPrintChoice::dialogOffersPrinterCopiesAndPdf()
{
    PrintChoice initial;
    // The second entry on purpose: a dialog that ignored the initial choice and showed the first
    // printer would fail the check below.
    initial.printerName = QStringLiteral("Second");
    FrmPrintChoice dialog(initial, {QStringLiteral("First"), QStringLiteral("Second")});
    QCOMPARE(choiceChild<QComboBox>(&dialog, "CmbPrinter")->currentText(), QString("Second"));
    QVERIFY(choiceChild<QRadioButton>(&dialog, "OptPrinter")->isChecked());
    choiceChild<QSpinBox>(&dialog, "SpnCopies")->setValue(3);
    QCOMPARE(dialog.choice().copies, 3);

    // No file yet: 打印 asks for one and stays open.
    choiceChild<QRadioButton>(&dialog, "OptPdf")->setChecked(true);
    QVERIFY(!choiceChild<QSpinBox>(&dialog, "SpnCopies")->isEnabled());
    choiceChild<QPushButton>(&dialog, "CmdOK")->click();
    QCOMPARE(m_boxes->texts(), QStringList{"请选择 PDF 文件的保存位置！"});
    // Rejected is also the result of a dialog that nobody has closed yet, so this shows that the
    // click did not accept it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // The file comes from the program's save dialog; ".pdf" is added when missing.
    QTemporaryDir dir;
    // The scripted answer has no extension; the dialog has to turn "envelope" into "envelope.pdf",
    // which the check on pdfFile confirms.
    m_files->answers << dir.filePath(QStringLiteral("envelope"));
    choiceChild<QPushButton>(&dialog, "CmdBrowse")->click();
    QCOMPARE(m_files->requests.size(), 1);
    QCOMPARE(m_files->requests[0].filter, QString("PDF 文件 (*.pdf)"));
    choiceChild<QPushButton>(&dialog, "CmdOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const PrintChoice chosen = dialog.choice();
    QVERIFY(chosen.toPdf());
    QCOMPARE(chosen.pdfFile, dir.filePath(QStringLiteral("envelope.pdf")));
    // The spin box was set to 3 above, so the 1 comes from the choice of a file and not from the
    // widget.
    QCOMPARE(chosen.copies, 1); // a file is one copy
}

void TestPrintChoice::printsToTheChosenPdfFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("zhang.pdf"));
    FrmPost form;
    // The tests in this class select the envelope type by its position in the list; the next check
    // confirms that index 1 is kDlType, the type that init gave a sender profile.
    choiceChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
    QCOMPARE(form.layout().page().postId, kDlType);
    choiceChild<QLineEdit>(&form, "TxtClientName")->setText(QStringLiteral("Zhang"));
    PrintDialogAnswer answer;
    // Nothing here ticks OptPdf, so the test relies on picking a file to set the dialog to PDF.
    // The captures by reference hold because answer is used only within this function.
    answer.work = [&](FrmPrintChoice& d) {
        m_files->answers << pdf;
        choiceChild<QPushButton>(&d, "CmdBrowse")->click();
        choiceChild<QPushButton>(&d, "CmdOK")->click();
    };
    // Drops whatever was shown while the form was being set up, so the list compared below belongs
    // to this print alone.
    m_boxes->clear();
    choiceChild<QAction>(&form, "ToolBarPrint")->trigger();
    QCOMPARE(answer.asked, 1);
    // The print dialog was the one question; then where the file went.
    QCOMPARE(m_boxes->texts(), QStringList{"已保存到 " + QDir::toNativeSeparators(pdf)});
    QCOMPARE(m_boxes->last().yesText, QString("打开文件夹"));
    QCOMPARE(m_boxes->last().defaultAnswer, MsgAnswer::No);
    const QList<PdfPage> pages = readPdfWords(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].find(QStringLiteral("Zhang")).size(), 1);
    // The width is in millimetres. PDF sizes are given in points of about 0.35 mm, so half a
    // millimetre allows for rounding but not for another envelope size.
    QVERIFY(qAbs(pages[0].width - 220) < 0.5);
    // A PDF file is not a printer: the type keeps the printer it had.
    QCOMPARE(ProgramPrinter::remembered(kDlType), QString());

    // Cancelled: nothing is printed, nothing asked further.
    QFile::remove(pdf);
    answer.work = [](FrmPrintChoice& d) { choiceChild<QPushButton>(&d, "CmdCancel")->click(); };
    m_boxes->clear();
    choiceChild<QAction>(&form, "ToolBarPrint")->trigger();
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(!QFile::exists(pdf));
}

// The second test queue, two copies: cups-pdf writes one file of two pages.
// The choice is the program's own; the system's default printer stays.
void TestPrintChoice::printsCopiesOnTheChosenQueueAndRemembersIt()
{
    // Fails instead of skipping, so a run without the print queues cannot pass unnoticed.
    if (qEnvironmentVariable("QEL_CUPS_READY") != QLatin1String("1"))
        QFAIL("No CUPS print queue: run through scripts/test-env.sh (QEL_CUPS_READY is not 1).");
    QVERIFY2(PrinterAccess::installedNames().contains(QStringLiteral("EnvelopePDF2")),
             "no second test queue EnvelopePDF2");
    const QString defaultBefore = systemDefault();
    QVERIFY(defaultBefore.contains(QStringLiteral("EnvelopePDF")));
    // The process number makes the name differ between runs, for example Copies4321, so the output
    // can be told apart from files that other jobs put in the same folder.
    const QString name = QStringLiteral("Copies%1").arg(QCoreApplication::applicationPid());
    {
        // The form and its scripted answer live only in this block. Both are gone before the
        // second form is built, so the printer it offers cannot come from the first form's memory.
        FrmPost form;
        choiceChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
        choiceChild<QLineEdit>(&form, "TxtClientName")->setText(name);
        PrintDialogAnswer answer;
        answer.work = [](FrmPrintChoice& d) {
            choiceChild<QComboBox>(&d, "CmbPrinter")
                ->setCurrentText(QStringLiteral("EnvelopePDF2"));
            choiceChild<QSpinBox>(&d, "SpnCopies")->setValue(2);
            choiceChild<QPushButton>(&d, "CmdOK")->click();
        };
        // Starts a second early, so a file time cut to whole seconds does not fall before the
        // start: a print at 10:00:05.4 may be stamped 10:00:05.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        choiceChild<QAction>(&form, "ToolBarPrint")->trigger();
        QCOMPARE(answer.offered.printerName, QStringLiteral("EnvelopePDF")); // the default first
        QVERIFY(!answer.offered.toPdf());
        const QString produced = waitForCupsPdf(start, {220, 110}, name);
        QVERIFY2(!produced.isEmpty(), qPrintable("no new PDF in " + cupsPdfFolder()));
        // Holds the path by value and runs on every way out of the block, so the file is deleted
        // even when a check below fails and returns early.
        const auto removeOutput = qScopeGuard([produced] { QFile::remove(produced); });
        const QList<PdfPage> pages = readPdfWords(produced);
        QCOMPARE(pages.size(), 2);
    }
    QCOMPARE(systemDefault(), defaultBefore);
    QFile settings(AppPaths::settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // Read from the file and not through ProgramPrinter, which proves that the choice has reached
    // the disk.
    QVERIFY(settings.readAll().contains("type5=EnvelopePDF2"));

    // Next time (a new form, as after a restart) the dialog offers that printer.
    FrmPost again;
    choiceChild<QComboBox>(&again, "CmbSelBank")->setCurrentIndex(1);
    PrintDialogAnswer answer;
    answer.work = [](FrmPrintChoice& d) {
        // A failing QCOMPARE returns only from this lambda. The dialog then counts as cancelled
        // while the test is still marked as failed.
        QCOMPARE(choiceChild<QComboBox>(&d, "CmbPrinter")->currentText(), QString("EnvelopePDF2"));
        choiceChild<QPushButton>(&d, "CmdCancel")->click();
    };
    choiceChild<QAction>(&again, "ToolBarPrint")->trigger();
    // Shows that the lambda really ran; without this its own check could be passed over silently.
    QCOMPARE(answer.asked, 1);
    QCOMPARE(answer.offered.printerName, QStringLiteral("EnvelopePDF2"));
}

// No printer installed: the dialog offers the PDF file, which prints; paper
// gets the "no printer" message and nothing else.
void TestPrintChoice::withoutPrinterOnlyPaperIsRefused()
{
    // Replaces the list of installed printers with an empty one while it lives, so it has to exist
    // before the form prints.
    InstalledQueues none{QStringList()};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    FrmPost form;
    choiceChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
    PrintDialogAnswer answer;
    answer.work = [&](FrmPrintChoice& d) {
        QVERIFY(choiceChild<QRadioButton>(&d, "OptPdf")->isChecked());
        QCOMPARE(choiceChild<QComboBox>(&d, "CmbPrinter")->count(), 0);
        // Types the path straight into the field, the other way to name a file besides the browse
        // button.
        choiceChild<QLineEdit>(&d, "TxtPdfFile")->setText(pdf);
        choiceChild<QPushButton>(&d, "CmdOK")->click();
    };
    m_boxes->clear();
    m_boxes->answers << MsgAnswer::Yes; // 打开文件夹
    RecordingDesktop desktop;
    choiceChild<QAction>(&form, "ToolBarPrint")->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{"已保存到 " + QDir::toNativeSeparators(pdf)});
    // The Yes scripted above opens the folder that holds the file, not the file itself, and
    // exactly once.
    QCOMPARE(desktop.urls, QStringList{QUrl::fromLocalFile(dir.path()).toString()});
    QCOMPARE(readPdfWords(pdf).size(), 1);

    answer.work = [](FrmPrintChoice& d) {
        // Switches back to paper although the printer list is empty, which is the one case that
        // must be refused.
        choiceChild<QRadioButton>(&d, "OptPrinter")->setChecked(true);
        choiceChild<QPushButton>(&d, "CmdOK")->click();
    };
    m_boxes->clear();
    choiceChild<QAction>(&form, "ToolBarPrint")->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{kNoPrinterInstalled});
    QCOMPARE(m_boxes->last().icon, MsgIcon::Warning);
}

// An envelope the engine refuses (a font size of 0) is told once, by the print
// command, and writes nothing.
void TestPrintChoice::failedEnvelopeIsToldOnce()
{
    // Changes only the recipient name field, and only in the type under test. It runs before the
    // form is built, so the form cannot have read the old size.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeListEntry SET FFieldFontSize = 0 WHERE FFieldName = "
                    "'TxtClientName' AND FPostItemID IN (SELECT FPostItemID FROM "
                    "Qel_ZuziZozoTypeList WHERE FPostID = ?)",
                    {kDlType}));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bad.pdf"));
    FrmPost form;
    choiceChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
    PrintDialogAnswer answer;
    answer.work = [&](FrmPrintChoice& d) {
        choiceChild<QRadioButton>(&d, "OptPdf")->setChecked(true);
        choiceChild<QLineEdit>(&d, "TxtPdfFile")->setText(pdf);
        choiceChild<QPushButton>(&d, "CmdOK")->click();
    };
    m_boxes->clear();
    choiceChild<QAction>(&form, "ToolBarPrint")->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{"打印机连接错误"});
    // The engine checks the whole envelope before it starts a job, so not even an empty or partial
    // file may appear.
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(TestPrintChoice)
#include "test_print_choice.moc"
