/*
 * Drives the batch print window, and a child process that prints the same queue, against a fresh
 * program folder, then compares the PDFs' pages with the queue and history tables. Each test fills
 * the queue through addQueued, presses the window's buttons by object name and reads the output
 * back through namesPerPage or wordsPerPage. A click that opens a modal dialog does not return
 * until the dialog closes, so handlers, answers and print choices are set up before the click. The
 * kill test closes this process's database before the children use it and opens it again for the
 * last checks.
 */
#include "2-db/Database.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/ui/FrmBatchPrint.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Pads the number to three digits: 7 gives 收信人007. With a fixed width no name is the beginning of
// another, and the kill test can compare the name with a PDF's file name as it stands.
QString nameOf(int i)
{
    return QStringLiteral("收信人%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Recipients 收信人001... with an address naming them, all queued.
QList<int> addQueued(int count)
{
    // Organisation and address carry the plain number, the name the padded one: i = 7 gives 单位7,
    // 收信人007 and 测试路7号. The tests rely on this to tie a name to its own address.
    for (int i = 1; i <= count; ++i)
        addRecipient(QStringLiteral("单位%1").arg(i), nameOf(i),
                     QStringLiteral("北京市东城区测试路%1号").arg(i), QStringLiteral("100010"));
    QList<int> fids;
    QSqlQuery q(Database::SharedConnection());
    // The page checks expect recipient i on page i, so the ids are passed in ascending order,
    // which has to match the order in which the rows were added.
    q.exec(QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList ORDER BY FID"));
    while (q.next())
        fids << q.value(0).toInt();
    BatchQueue::Added added;
    BatchQueue::addRecipients(fids, &added);
    return fids;
}

// The words of each page of a PDF, as characters (the PDF's font may map a
// character to its radical's compatibility form, as 人 to ⼈).
QList<QStringList> wordsPerPage(const QString& pdf)
{
    QList<QStringList> pages;
    for (const PdfPage& page : readPdfWords(pdf)) {
        QStringList words;
        // Compatibility normalisation folds the radical form back to the plain character. Without
        // it a filter for 收信人 would miss names whose 人 was mapped to ⼈.
        for (const PdfWord& w : page.words)
            words << w.text.normalized(QString::NormalizationForm_KC);
        pages << words;
    }
    return pages;
}

// The recipients' names a PDF shows, one list per page.
QList<QStringList> namesPerPage(const QString& pdf)
{
    // A page without a recipient's name still adds an empty list, so the index in the result stays
    // the page's index in the PDF.
    QList<QStringList> pages;
    for (const QStringList& words : wordsPerPage(pdf))
        pages << words.filter(QRegularExpression(QStringLiteral("^收信人")));
    return pages;
}
} // namespace

// Each test runs on its own folder and database, built in init and dropped in cleanup, so queue
// and history counts start from zero and no test depends on another.
class TestBatchPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fiftyEnvelopesMakeOnePdfOfFiftyPages();
    void windowRemovesAndClears();
    void printsWhereChosenAndPreviewsTheSelected();
    void killedBatchResumesWithTheRestAndPrintsNoneTwice();

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<ScriptedFileDialogs> m_files;
};

// Qt Test skips the test function when a check in init fails but still runs cleanup, so the
// members may be null there. The sender added for the DL type is the one the fifty-envelope test
// looks for on its last page.
void TestBatchPrint::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    QVERIFY(addSenderProfile(kDlType, QStringLiteral("鹭岛文具厂"), QStringLiteral("厦门市思明区"),
                             QStringLiteral("361000")));
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
}

// Releases in the reverse order of init: the dialog and message helpers go while the folder and
// its database still exist.
void TestBatchPrint::cleanup()
{
    m_files.reset();
    m_boxes.reset();
    m_app.reset();
}

void TestBatchPrint::fiftyEnvelopesMakeOnePdfOfFiftyPages()
{
    addQueued(50);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
    FrmBatchPrint w;
    QCOMPARE(w.queuedRows(), 50);
    // The operator chooses a PDF file in the print dialog 打印 opens.
    PrintDialogInPlace printDialog;
    // Only registers the handler; it runs inside the click on CmdPrint below, while the print
    // dialog is open. It captures pdf by reference, which holds because that click happens in this
    // function.
    whenModal(QStringLiteral("FrmPrintChoice"), [&](QDialog* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("OptPdf"))->setChecked(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("TxtPdfFile"))->setText(pdf);
        dialog->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    });
    // The summary says where the file went, and 打开文件夹 opens its folder.
    RecordingDesktop desktop;
    // Queued before the click because the summary box appears during it. Yes is the button
    // labelled 打开文件夹, as the yesText check confirms.
    m_boxes->answers << MsgAnswer::Yes;
    w.findChild<QPushButton*>(QStringLiteral("CmdPrint"))->click();
    QCOMPARE(m_boxes->last().text, "已打印 50 个信封。\n已保存到 " + QDir::toNativeSeparators(pdf));
    QCOMPARE(m_boxes->last().yesText, QStringLiteral("打开文件夹"));
    QCOMPARE(desktop.urls, QStringList{QUrl::fromLocalFile(dir.path()).toString()});

    const QList<QStringList> pages = namesPerPage(pdf);
    QCOMPARE(pages.size(), 50);
    // Comparing with a one-element list checks three things at once: the order, that no page is
    // without a name, and that no page carries two envelopes.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(pages[i], QStringList{nameOf(i + 1)});
    // value(49) is page 50 and gives an empty list if the page does not exist, so a short PDF
    // fails the checks instead of stopping the program.
    const QStringList last = wordsPerPage(pdf).value(49);
    QVERIFY2(last.contains(QStringLiteral("鹭岛文具厂")), qPrintable(last.join(' ')));
    QVERIFY(last.contains(QStringLiteral("北京市东城区测试路50号")));
    QVERIFY(last.contains(QStringLiteral("单位50")));

    // Every envelope left the queue and entered the history.
    QCOMPARE(w.queuedRows(), 0);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_MorvastelAll").toInt(), 0);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt(), 50);
    // Name and address must come from the same envelope: the row for 测试路7号 has to hold 收信人007. The
    // comparison is for equality, so 17号 or 47号 cannot match.
    QCOMPARE(queryValue("SELECT FClientName FROM Qel_ZuziZozoSave WHERE FClientAdd = ?",
                        {QStringLiteral("北京市东城区测试路7号")})
                 .toString(),
             nameOf(7));
}

void TestBatchPrint::windowRemovesAndClears()
{
    addQueued(4);
    FrmBatchPrint w;
    auto* list = w.findChild<QTableWidget*>(QStringLiteral("GridQueue"));
    // Row 1 is the second envelope, hence nameOf(2) in the query below.
    list->selectRow(1);
    w.findChild<QPushButton*>(QStringLiteral("CmdRemove"))->click();
    QCOMPARE(w.queuedRows(), 3);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_MorvastelAll WHERE FClientName = ?", {nameOf(2)})
                 .toInt(),
             0);
    // Queuing the same recipients again adds only the one removed.
    QList<int> fids;
    // The loop variable is the recipient's number, not a database id; the real id is looked up by
    // name.
    for (int fid = 1; fid <= 4; ++fid)
        fids << queryValue("SELECT FID FROM Qel_ZuziZozoClientList WHERE FClientName = ?",
                           {nameOf(fid)})
                    .toInt();
    BatchQueue::Added added;
    QVERIFY(BatchQueue::addRecipients(fids, &added));
    QCOMPARE(added.added, 1);
    QCOMPARE(added.alreadyQueued, 3);

    m_boxes->answers << MsgAnswer::No;
    // The recipients were queued directly through BatchQueue, so the window has to reload before
    // its count can include the one added again.
    w.reloadQueue();
    w.findChild<QPushButton*>(QStringLiteral("CmdClear"))->click();
    QCOMPARE(m_boxes->last().text, QStringLiteral("确定清空批量打印队列中的 4 个信封吗？"));
    QCOMPARE(w.queuedRows(), 4);
    w.findChild<QPushButton*>(QStringLiteral("CmdClear"))->click();
    QCOMPARE(w.queuedRows(), 0);
}

// 打印 asks where, as 打印信封 does (here a PDF file: one page per envelope);
// 预览 shows the selected envelope in 打印预览, drawn by the print engine.
void TestBatchPrint::printsWhereChosenAndPreviewsTheSelected()
{
    addQueued(3);
    FrmBatchPrint w;
    Navigator navigator;
    navigator.answerRequestsOf(&w);

    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("preview.pdf"));
    w.findChild<QTableWidget*>(QStringLiteral("GridQueue"))->selectRow(1);
    // Starts as true so that a preview which never opens fails the check below instead of passing
    // unnoticed.
    bool printOffered = true;
    QString pageText;
    whenModal(QStringLiteral("FrmPrintPreview"), [&](QDialog* d) {
        auto* preview = qobject_cast<FrmPrintPreview*>(d);
        printOffered = preview->findChild<QPushButton*>(QStringLiteral("CmdPrint"))->isVisible();
        pageText = preview->pageText();
        // Sends the preview's own printer to a file, so the page the view draws can be read back
        // and compared with the selected envelope.
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(shown);
        preview->view()->print();
    });
    w.findChild<QPushButton*>(QStringLiteral("CmdPreview"))->click();
    QVERIFY(!printOffered); // a queued envelope prints with its batch
    QVERIFY2(pageText.contains(QStringLiteral("220 × 110 毫米")), qPrintable(pageText));
    QCOMPARE(namesPerPage(shown), QList<QStringList>{{nameOf(2)}});
    QCOMPARE(w.queuedRows(), 3);

    const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
    // Fills in the choice without a dialog; returning true accepts it. The list of offered choices
    // then shows that the operator was asked exactly once.
    ScriptedPrintChoices choices([&](PrintChoice* choice) {
        choice->destination = PrintChoice::Destination::PdfFile;
        choice->pdfFile = pdf;
        return true;
    });
    w.findChild<QPushButton*>(QStringLiteral("CmdPrint"))->click();
    QCOMPARE(choices.offered.size(), 1);
    QCOMPARE(m_boxes->last().text, "已打印 3 个信封。\n已保存到 " + QDir::toNativeSeparators(pdf));
    QCOMPARE(namesPerPage(pdf), (QList<QStringList>{{nameOf(1)}, {nameOf(2)}, {nameOf(3)}}));
    QCOMPARE(w.queuedRows(), 0);
}

void TestBatchPrint::killedBatchResumesWithTheRestAndPrintsNoneTwice()
{
    constexpr int kCount = 20;
    addQueued(kCount);
    Database::close();
    QTemporaryDir out;
    // One folder per run: an envelope printed in both runs leaves two files and is counted twice,
    // where a shared folder would let the second file replace the first.
    const QStringList runs{out.filePath(QStringLiteral("run1")),
                           out.filePath(QStringLiteral("run2"))};
    for (const QString& r : runs)
        QVERIFY(QDir().mkpath(r));

    // The first run is killed after its sixth envelope has come out.
    QProcess child;
    child.start(QStringLiteral(BATCH_PRINT_CHILD),
                {m_app->path(), QString::number(kDlType), runs[0]});
    QVERIFY(child.waitForStarted());
    int reported = 0;
    // Ends at six reports, when the child exits, or after 20 seconds without output. Only whole
    // lines are counted, and one read may bring several, so the count can pass six.
    while (reported < 6 && child.waitForReadyRead(20000))
        while (child.canReadLine())
            reported += child.readLine().startsWith("P ") ? 1 : 0;
    QVERIFY2(reported >= 6, "the batch printed too few envelopes before the kill");
    child.kill(); // SIGKILL
    // The killed process has to be gone before the next run starts on the same database and queue.
    QVERIFY(child.waitForFinished());

    QProcess resume;
    resume.start(QStringLiteral(BATCH_PRINT_CHILD),
                 {m_app->path(), QString::number(kDlType), runs[1]});
    QVERIFY(resume.waitForFinished(120000));
    QCOMPARE(resume.exitCode(), 0);

    // A job cut off by the kill never came out; every finished one did, once.
    QMap<QString, int> printed;
    for (const QString& r : runs)
        for (const QFileInfo& f : QDir(r).entryInfoList({QStringLiteral("*.pdf")})) {
            // A file counts as an envelope that came out only if it has one page whose only name
            // is the file's own base name; a partly written job does not meet this.
            const QList<QStringList> pages = namesPerPage(f.filePath());
            if (pages.size() == 1 && pages[0] == QStringList{f.completeBaseName()})
                ++printed[f.completeBaseName()];
        }
    QCOMPARE(printed.size(), kCount);
    for (auto it = printed.cbegin(); it != printed.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key() + " printed twice"));
    // Fewer than 20 files in the second folder shows that the second run continued with the rest
    // and did not start over.
    QVERIFY(QDir(runs[1]).entryList({QStringLiteral("*.pdf")}).size() < kCount);

    QString error;
    QVERIFY2(Database::open(m_app->databaseFile(), &error), qPrintable(error));
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_MorvastelAll").toInt(), 0);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt(), kCount);
}

QTEST_MAIN(TestBatchPrint)
#include "test_batch_print.moc"
