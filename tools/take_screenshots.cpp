// Takes pictures of every window of the program, drawn by the real code on a
// fresh program folder with a few sample recipients, for the README and for
// checking that nothing is cut (run it at 1366×768, and with
// QT_SCALE_FACTOR=1.5 and 2; offscreen, the tests' screen is
// QT_QPA_PLATFORM=offscreen:configfile=tests/support/screen-1366x768.json):
//   take_screenshots PROGRAM-FOLDER OUTPUT-FOLDER
#include "1-platform/AppPaths.h"
#include "1-platform/FileDialog.h"
#include "1-platform/FontSubstitutes.h"
#include "1-platform/MessageBox.h"
#include "1-platform/ui/QtBackends.h"
#include "1-platform/ui/QtTranslations.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/SearchMemory.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/ui/FrmChgPwd.h"
#include "6-accounts/ui/FrmUserManager.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/ui/FrmBankIDManager.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-addressbook/ui/FrmCorpInput.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutHandEditor.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/FrmBatchPrint.h"
#include "6-envelope/ui/FrmCalibrationReadings.h"
#include "6-envelope/ui/FrmEnvelopeTypes.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPostDZB.h"
#include "6-envelope/ui/FrmPrintChoice.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "6-envelope/ui/FrmPrintSet.h"
#include "6-envelope/ui/FrmPrintSetShow.h"
#include "6-envelope/ui/LayoutCanvas.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "6-envelope/ui/RecipientChooser.h"
#include "6-help/ui/FrmGuide.h"
#include "6-help/ui/FrmHelp.h"
#include "6-help/ui/FrmTips.h"
#include "6-help/ui/frmAbout.h"
#include "6-history/ui/FrmListPost.h"
#include "6-maintenance/ui/FrmBackUp.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/FrmFindBackFile.h"
#include "7-app/ui/FrmLogin.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QScreen>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// Answers Ok to each message at once without drawing anything, so a message raised while a window
// is built or pictured cannot open a modal loop and stall the unattended run. Since it also hides
// the program's real message box, it has to be taken out again before that box can be pictured.
class SilentMessages : public MessageBoxBackend
{
public:
    MsgAnswer show(QObject*, const MessageShown&) override { return MsgAnswer::Ok; }
};

// Copies a folder tree by calling itself for each subfolder. A source that doesn't exist lists no
// entries, so the result is then just an empty target folder. QFile::copy never overwrites, so a
// file already in the target stays as it is.
void copyFolder(const QString& from, const QString& to)
{
    // The target has to exist first, because QFile::copy doesn't create folders.
    QDir().mkpath(to);
    // Without NoDotAndDotDot the list would hold "." and "..", and the recursion would never end.
    for (const QFileInfo& info :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            copyFolder(info.filePath(), to + QLatin1Char('/') + info.fileName());
        else
            QFile::copy(info.filePath(), to + QLatin1Char('/') + info.fileName());
    }
}

// Fills the database with the rows the pictures show: one sender, two recipients and two saved
// envelopes. It works on the shared connection, so Database::OpenDatabase() must have succeeded
// before it is called.
void sample()
{
    QSqlQuery q(Database::SharedConnection());
    Sql::exec(q, "INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp, FOwnAdd, "
                 "FOwnZipCode, FOwnName, FOwnTel) VALUES (5, 'DL号信封', '鹭岛文具有限公司', "
                 "'厦门市思明区湖滨南路88号', '361000', '林晓', '0592-5551234')");
    Sql::exec(q, "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                 "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
                 "FClientYouBian) VALUES ('001', '张伟', 'ZW', '先生', '北京华文科技有限公司', "
                 "'BJHWKJYXGS', '北京市海淀区中关村南大街5号', '010-62345678', '100081')");
    Sql::exec(q, "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                 "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
                 "FClientYouBian) VALUES ('002', '章三', 'ZS', '女士', '北京华文科技有限公司', "
                 "'BJHWKJYXGS', '北京市海淀区中关村南大街7号', '010-62345679', '100081')");
    // Changes the existing user row with FID 1; no user is added here.
    Sql::exec(q, "UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 WHERE FID = 1");
    // Two saved envelopes for the history list and its reprint preview.
    for (const char* name : {"张伟", "章三"})
        Sql::exec(q,
                  "INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientNameCorp, FClientName, "
                  "FClientCode, FClientAdd, FPostPrintDate, FOwnNameCorp, FOwnCode, FOwnAdd, "
                  "FShouQi, FCreat) VALUES (5, 'DL号信封', '北京华文科技有限公司', ?, '100081', "
                  "'北京市海淀区中关村南大街5号', '2026-12-15', '鹭岛文具有限公司', '361000', "
                  "'厦门市思明区湖滨南路88号', '收', 'admin')",
                  {QString::fromUtf8(name)});
}

// Shows the window, draws it into a picture and writes that to path, whose suffix selects the
// image format. The window is left open, so the caller closes it or lets it go out of scope. The
// size printed is in logical units: with QT_SCALE_FACTOR=2 a 600x400 window is reported as
// 600x400, but the file holds 1200x800 pixels.
bool save(QWidget* w, const QString& path)
{
    w->show();
    // Lets the pending show, layout and paint events run, so the picture has the window's final
    // arrangement.
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), w->width(),
                w->height());
    return ok;
}

// Pictures the modal window that open() shows, then closes it.
bool saveModal(const std::function<void()>& open, const QString& path)
{
    // Stays false unless the timer finds a window and its picture is written, so a window that
    // never appears counts as a failure.
    bool ok = false;
    // The timer must be started before open(), because open() doesn't return while its window is
    // up; the shot fires inside that window's own event loop. open() has to keep blocking for
    // these 300 ms, as the lambda refers to this call's local variables.
    QTimer::singleShot(300, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Falls back to the active window when what open() shows isn't modal in Qt's sense.
        if (!modal)
            modal = QApplication::activeWindow();
        if (modal) {
            ok = save(modal, path);
            // Ends the window's event loop, which is what lets open() return.
            modal->close();
        }
    });
    open();
    // Covers the case where no window was found and save() never ran. If save() ran but couldn't
    // write, its own FAILED line with the size comes before this one.
    if (!ok)
        std::printf("FAILED %s\n", qPrintable(path));
    return ok;
}
} // namespace

// Sets up the program on a temporary folder, fills in the samples, then pictures one group of
// windows after another, each group in its own block so that its windows are destroyed before the
// next begins. Returns 2 for wrong arguments, 1 if the database doesn't open or anything fails to
// be written, and 0 otherwise.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SearchMemory searchMemory;
    if (argc != 3) {
        std::fprintf(stderr, "usage: take_screenshots PROGRAM-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    FontSubstitutes::install();
    QtTranslations::install();
    QtBackends::install();
    SilentMessages silent;
    // Set after QtBackends::install(), so that this backend is the one in force from here on.
    MessageBox::setBackend(&silent);
    Navigator navigator;
    // Deleted with all its contents when main returns, so each run starts from a fresh folder.
    QTemporaryDir dir;
    copyFolder(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Picture"),
               dir.path() + QStringLiteral("/Picture"));
    // Has to come before OpenDatabase(), so that the program already works in the temporary folder
    // when the database is opened.
    AppPaths::setAppFolder(dir.path());
    if (!Database::OpenDatabase())
        return 1;
    sample();
    CommonVar::LoadCommonSettings();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // Collected with &=, which doesn't short-circuit: after one failure the remaining pictures are
    // still taken, and the exit code reports it at the end.
    bool ok = true;
    {
        FrmTips tips;
        ok &= save(&tips, out + QStringLiteral("/welcome.png"));
    }
    {
        FrmLogin login(navigator);
        ok &= save(&login, out + QStringLiteral("/login.png"));
    }
    {
        FrmMain main(navigator);
        // Fills the screen less the space taken by panels or a taskbar, as a maximized window
        // would.
        main.resize(main.screen()->availableSize());
        ok &= save(&main, out + QStringLiteral("/main-window.png"));
    }
    {
        // Serves as parent and as the source of the layout and picture for windows further down,
        // so it lives to the end of this block. Its children are declared after it and therefore
        // destroyed first; in the other order it would try to delete objects that live on the
        // stack.
        FrmPost post;
        ok &= save(&post, out + QStringLiteral("/envelope-form.png"));
        FrmPrintSet settings(&post);
        ok &= save(&settings, out + QStringLiteral("/print-settings.png"));
        if (auto* pages = settings.findChild<QTabWidget*>(QStringLiteral("TabSettings"))) {
            pages->setCurrentIndex(1); // the whole envelope: offset, size, feed
            ok &= save(&settings, out + QStringLiteral("/print-settings-envelope.png"));
            // Back to the first page, as the settings window is still used below.
            pages->setCurrentIndex(0);
        }
        {
            // The calibration sheet: its readings window, its preview over the
            // envelope picture, and the sheet itself as a PDF in both feeds.
            QStringList others;
            for (const auto& type : settings.otherTypesOnPrinter())
                others << type.second;
            FrmCalibrationReadings readings(settings.calibrationSheet().marks,
                                            settings.printerName(), others, &settings);
            ok &= save(&readings, out + QStringLiteral("/calibration-readings.png"));
            FrmPrintPreview preview(post.layout(), settings.typeName(), post.envelopePicture(),
                                    &settings);
            preview.resize(1200, 700);
            ok &= save(&preview, out + QStringLiteral("/calibration-preview.png"));
            for (const int feed : {1, 2}) {
                // Kept so the feed can be put back after each sheet; the second pass then starts
                // from the same layout as the first.
                const QVariant was = post.layout().pageValue(LayoutWorkingCopy::FBillFangXiang);
                post.layout().setPageValue(LayoutWorkingCopy::FBillFangXiang, feed);
                // Printing to a PDF file needs no real printer. The format and file name must be
                // set before the job begins.
                QPrinter pdf(QPrinter::HighResolution);
                pdf.setOutputFormat(QPrinter::PdfFormat);
                pdf.setOutputFileName(out +
                                      QStringLiteral("/calibration-sheet-DL-feed%1.pdf").arg(feed));
                ok &= EnvelopePrintJob::printCalibrationSheet(&pdf, post.layout(),
                                                              settings.typeName());
                // Without this, the print preview further down would be drawn with the last feed
                // tried here.
                post.layout().setPageValue(LayoutWorkingCopy::FBillFangXiang, was);
            }
        }
        {
            FrmPrintChoice choice(ProgramPrinter::initialChoice(5, PrinterAccess::anyInstalled()),
                                  PrinterAccess::installedNames(), &post);
            ok &= save(&choice, out + QStringLiteral("/print-dialog.png"));
        }
        {
            FrmPrintPreview preview(post.layout(), post.envelope(), post.envelopePicture(), &post);
            ok &= save(&preview, out + QStringLiteral("/print-preview.png"));
        }
        {
            QSqlQuery q(Database::SharedConnection());
            Sql::exec(q, "SELECT FID FROM Qel_ZuziZozoClientList");
            // The ids are read back from the table instead of being assumed, and the queue is
            // filled before the batch window is built, so the window has recipients to show.
            QList<int> fids;
            while (q.next())
                fids << q.value(0).toInt();
            BatchQueue::Added added;
            BatchQueue::addRecipients(fids, &added);
            FrmBatchPrint batch(&post);
            ok &= save(&batch, out + QStringLiteral("/batch-print.png"));
        }
        {
            FrmEnvelopeTypes types;
            ok &= save(&types, out + QStringLiteral("/envelope-types.png"));
        }
        for (int which = 1; which <= 3; ++which) {
            FrmPrintSetShow show(which);
            ok &= save(&show, out + QStringLiteral("/print-settings-help-%1.png").arg(which));
        }
        // Made by hand instead of looked up. The two share company and postcode and differ in name
        // and house number, 5 and 7, so the chooser has something to tell apart.
        QList<RecipientLookup::Match> matches{
            {1, QStringLiteral("张伟"), QStringLiteral("北京华文科技有限公司"),
             QStringLiteral("北京市海淀区中关村南大街5号"), QStringLiteral("100081"), QString()},
            {2, QStringLiteral("章三"), QStringLiteral("北京华文科技有限公司"),
             QStringLiteral("北京市海淀区中关村南大街7号"), QStringLiteral("100081"), QString()}};
        RecipientChooser chooser(matches, &post);
        ok &= save(&chooser, out + QStringLiteral("/recipient-chooser.png"));
    }
    {
        FrmCorp list(FrmCorp::Mode::Maintain);
        list.resize(list.screen()->availableSize());
        ok &= save(&list, out + QStringLiteral("/recipient-list.png"));
        FrmCorpInput input(&list, &list);
        ok &= save(&input, out + QStringLiteral("/recipient-entry.png"));
    }
    {
        FrmBankIDManager senders;
        ok &= save(&senders, out + QStringLiteral("/sender-profiles.png"));
        FrmPostDZB sizes;
        ok &= save(&sizes, out + QStringLiteral("/size-comparison.png"));
    }
    {
        FrmListPost history;
        ok &= save(&history, out + QStringLiteral("/history.png"));
        // Goes through saveModal() because the preview is opened by the navigator, which leaves no
        // window object here to pass to save().
        ok &= saveModal(
            [&] {
                navigator.openHistoryReprint(&history, {1, 2});
            },
            out + QStringLiteral("/history-reprint-preview.png"));
    }
    {
        FrmUserManager users;
        ok &= save(&users, out + QStringLiteral("/users.png"));
        FrmChgPwd password;
        ok &= save(&password, out + QStringLiteral("/change-password.png"));
    }
    {
        FrmHelp help;
        ok &= save(&help, out + QStringLiteral("/help.png"));
        FrmGuide guide;
        ok &= save(&guide, out + QStringLiteral("/guide.png"));
        frmAbout about;
        ok &= save(&about, out + QStringLiteral("/about.png"));
    }
    {
        FrmBackUp backup;
        ok &= save(&backup, out + QStringLiteral("/backup.png"));
        FrmBeiFen beifen;
        ok &= save(&beifen, out + QStringLiteral("/maintenance.png"));
        FrmFindBackFile find;
        ok &= save(&find, out + QStringLiteral("/restore-file.png"));
    }
    {
        // An own type laid out by hand: a bold fixed text and the date of
        // printing beside the form's items (last, so no list above shows it).
        const EnvelopeTypeStore::Result own =
            EnvelopeTypeStore::copy(1, QStringLiteral("公司信封"));
        // A failed copy fails the run, and the block below is skipped because there is no new type
        // to open.
        ok &= own.ok;
        if (own.ok) {
            // Opened on the copy's own id, so the edits below go to the copy and not to type 1.
            FrmEnvelopeTypes types(own.postId);
            LayoutHandEditor& editor = types.editor();
            const int text = editor.addFixedText(QStringLiteral("内部资料 请勿折叠"));
            editor.setBold(text, true);
            // Both items get 120 as first coordinate, and their second ones, 62 and 70, are 8
            // apart, so they line up with each other without sharing a position.
            editor.moveTo(text, 120, 62);
            const int date = editor.addPrintDate();
            editor.moveTo(date, 120, 70);
            ok &= types.saveLayout();
            // Selects the fixed text, so the picture shows the canvas with an item chosen.
            types.canvas()->setSelectedRow(text);
            ok &= save(&types, out + QStringLiteral("/envelope-types-own.png"));
        }
    }
    // The program's own message box and Qt's file dialog, as the operator sees them.
    MessageBox::setBackend(nullptr);
    // With SilentMessages still in place, information() would return at once and saveModal() would
    // find no window to picture.
    QtBackends::install();
    ok &= saveModal([] { MessageBox::information(nullptr, QStringLiteral("填加成功！")); },
                    out + QStringLiteral("/message-box.png"));
    ok &= saveModal(
        [] {
            QFileDialog dialog(nullptr,
                               QStringLiteral("选择要导出的文件存放位置然后输入保存文件名"),
                               QDir::homePath(), QStringLiteral("电子表格(*.xls)"));
            // A native dialog belongs to the system and isn't a QWidget, so saveModal() could
            // neither find it nor draw it.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // Blocks until saveModal() closes the dialog. The result isn't used, so no file is
            // written under the chosen name.
            dialog.exec();
        },
        out + QStringLiteral("/file-dialog.png"));
    return ok ? 0 : 1;
}
