#pragma once

#include <QList>
#include <QString>

class FrmBankIDManager;
class FrmListPost;
class FrmBatchPrint;
class FrmMain;
class FrmPost;
class FrmPrintSet;
class QWidget;

// The one place that creates the program's windows, so this file shows which
// window opens which. The main window calls it directly; feature windows only
// emit requests (FrmPost::printSettingsRequested, FrmBankIDManager::
// sizeComparisonRequested, ...) that the Navigator answers when it opens them.
// Every window opens modally with the given owner. Tests override the openers
// to record what was asked for.
class Navigator
{
public:
    virtual ~Navigator() = default;

    // After a successful login: the main window, shown maximised.
    virtual FrmMain* openMainWindow();
    // 切换用户: the login over the main window; a new operator gets a new main
    // window (the old one closes), a cancelled login leaves the old one as it was.
    virtual void switchOperator(FrmMain* main);

    // The main window's commands.
    virtual void openEnvelopeForm(QWidget* owner);   // FrmPost
    virtual void openSenderProfiles(QWidget* owner); // FrmBankIDManager
    virtual void openRecipientList(QWidget* owner);  // FrmCorp, maintaining the address book
    virtual void openHistoryList(QWidget* owner);    // FrmListPost
    virtual void openBatchPrint(QWidget* owner);     // FrmBatchPrint
    virtual void openHelp(QWidget* owner);           // FrmHelp
    // HelpWindow at one page (or the external viewer of the settings).
    virtual void openHelpPage(QWidget* owner, const QString& page);
    virtual void openAbout(QWidget* owner);          // frmAbout
    virtual void openChangePassword(QWidget* owner); // FrmChgPwd
    virtual void openUserManager(QWidget* owner);    // FrmUserManager

    // The recipient list's request.
    virtual void openRecipientImport(QWidget* owner); // FrmImportRecipients

    // The envelope form's requests.
    virtual void openPrintSettings(FrmPost* form);   // FrmPrintSet, returns when closed
    virtual void openPrintPreview(FrmPost* form);    // FrmPrintPreview; prints when asked
    virtual void openRecipientPicker(FrmPost* form); // FrmCorp, picking one recipient
    virtual void openGuide(QWidget* owner);          // FrmGuide

    // The print settings' requests.
    virtual void openPrintSetIllustration(QWidget* owner, int which); // FrmPrintSetShow1…3
    virtual void openCalibrationPreview(FrmPrintSet* window);  // the sheet in FrmPrintPreview
    virtual void openCalibrationReadings(FrmPrintSet* window); // FrmCalibrationReadings
    // The main window's menu: FrmEnvelopeTypes (信封类型管理); the print
    // settings open it at their own type.
    virtual void openEnvelopeTypes(QWidget* owner);
    virtual void openEnvelopeTypesAt(QWidget* owner, int postId);
    // The history's request: saved envelopes printed again, after a preview
    // of the first (FrmPrintPreview).
    virtual void openHistoryReprint(QWidget* owner, const QList<int>& fids);

    // The batch window's request: its selected envelope in FrmPrintPreview.
    virtual void openBatchPreview(FrmBatchPrint* window);

    // The sender profiles' request.
    virtual void openSizeComparison(QWidget* owner); // FrmPostDZB

    // Connects a window's requests to this navigator (for windows the
    // navigator did not open itself, as tests make them).
    void answerRequestsOf(FrmPost* form);
    void answerRequestsOf(FrmBankIDManager* window);
    void answerRequestsOf(FrmPrintSet* window);
    void answerRequestsOf(FrmListPost* window);
    void answerRequestsOf(FrmBatchPrint* window);
};
