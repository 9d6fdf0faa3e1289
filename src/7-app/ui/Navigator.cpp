/*
 * Creates the program's windows, runs them modally and carries their results back to the window
 * that asked. Most openers build the window on the stack, connect its requests through an
 * answerRequestsOf overload and block in exec(), so the window is gone when the opener returns. A
 * request signal leads back into another opener with the asking window as owner, which is how
 * chains such as envelope form, history and reprint preview arise. Previews only record that
 * printing was chosen; the opener starts it after the preview has closed. The main window is the
 * exception: it lives on the heap and outlasts its opener.
 */
#include "7-app/ui/Navigator.h"

#include "1-platform/MessageBox.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-accounts/ui/FrmChgPwd.h"
#include "6-accounts/ui/FrmUserManager.h"
#include "6-addressbook/ui/FrmBankIDManager.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-addressbook/ui/FrmImportRecipients.h"
#include "6-envelope/HistoryReprint.h"
#include "6-envelope/ui/FrmBatchPrint.h"
#include "6-envelope/ui/FrmCalibrationReadings.h"
#include "6-envelope/ui/FrmEnvelopeTypes.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPostDZB.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "6-envelope/ui/FrmPrintSet.h"
#include "6-envelope/ui/FrmPrintSetShow.h"
#include "6-envelope/ui/PrintChoiceQuestion.h"
#include "6-envelope/ui/ReprintCommand.h"
#include "6-help/ui/FrmGuide.h"
#include "6-help/ui/FrmHelp.h"
#include "6-help/ui/frmAbout.h"
#include "6-history/ui/FrmListPost.h"
#include "7-app/ui/FrmLogin.h"
#include "7-app/ui/FrmMain.h"

#include <QObject>

namespace {

// For windows that need nothing but an owner. The window is destroyed as soon as exec() returns,
// so this suits only those whose result nobody reads.
template <typename Window> void showModal(QWidget* owner)
{
    Window window(owner);
    window.exec();
}

// Takes a window already built, because the callers connect signals or pass further arguments
// first. The maximised bit is added to the state, leaving other state bits as they are.
template <typename Window> void showModalMaximised(Window& window)
{
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

} // namespace

// The caller gets a window without a parent that deletes itself when closed, so a kept pointer can
// go stale; FrmLogin holds it in a QPointer.
FrmMain* Navigator::openMainWindow()
{
    return new FrmMain(*this);
}

void Navigator::switchOperator(FrmMain* main)
{
    // A copy, not a reference: the login works on the same shared record, and a cancelled login
    // must be able to put the old values back.
    const OperatorRecord before = CommonVar::CurrentOperator();
    FrmLogin login(*this, main);
    login.exec();
    if (login.mainWindow()) {
        // The login dialog is a child of this main window and still on the stack. Closing only
        // schedules the deletion, so the dialog is destroyed first, at the return.
        main->closeForSwitchedOperator();
        return;
    }
    // The login window took this desk's logged-in mark off; the operator stays.
    CommonVar::CurrentOperator() = before;
    QString error;
    // The mark is stored under the encoded login name; when the name has no encoding, nothing is
    // marked.
    if (const auto code = LoginCode::encode(before.loginName))
        OperatorAccounts::markLoggedIn(*code, &error);
    main->activateWindow();
}

void Navigator::openEnvelopeForm(QWidget* owner)
{
    FrmPost form(owner);
    answerRequestsOf(&form);
    // The form can decide while being constructed that it should not appear, so this is asked
    // before exec().
    if (!form.closedOnLoad())
        form.exec();
}

void Navigator::openSenderProfiles(QWidget* owner)
{
    FrmBankIDManager window(owner);
    answerRequestsOf(&window);
    window.exec();
}

void Navigator::openRecipientList(QWidget* owner)
{
    FrmCorp window(FrmCorp::Mode::Maintain, {}, owner);
    // The import opens on top of the list and is owned by it; the list stays open underneath.
    QObject::connect(&window, &FrmCorp::importRequested, &window,
                     [this, &window] { openRecipientImport(&window); });
    showModalMaximised(window);
}

void Navigator::openHistoryList(QWidget* owner)
{
    FrmListPost window(owner);
    answerRequestsOf(&window);
    showModalMaximised(window);
}

void Navigator::openRecipientImport(QWidget* owner)
{
    FrmImportRecipients window(owner);
    window.exec();
}

void Navigator::openBatchPrint(QWidget* owner)
{
    FrmBatchPrint window(owner);
    answerRequestsOf(&window);
    window.exec();
}

void Navigator::openBatchPreview(FrmBatchPrint* window)
{
    Envelope envelope;
    // Without an envelope to preview nothing opens.
    if (!window->previewOfSelected(&envelope))
        return;
    FrmPrintPreview preview(window->layout(), envelope, window->envelopePicture(), window);
    // This preview is for looking only, so printChosen() is not asked afterwards.
    preview.setPrintOffered(false);
    preview.exec();
}

void Navigator::openHelp(QWidget* owner)
{
    showModal<FrmHelp>(owner);
}

void Navigator::openHelpPage(QWidget* owner, const QString& page)
{
    FrmHelp::showTopic(owner, page);
}

void Navigator::openAbout(QWidget* owner)
{
    showModal<frmAbout>(owner);
}

void Navigator::openChangePassword(QWidget* owner)
{
    showModal<FrmChgPwd>(owner);
}

void Navigator::openUserManager(QWidget* owner)
{
    showModal<FrmUserManager>(owner);
}

void Navigator::openPrintSettings(FrmPost* form)
{
    FrmPrintSet dialog(form);
    answerRequestsOf(&dialog);
    dialog.exec();
}

void Navigator::openPrintSetIllustration(QWidget* owner, int which)
{
    FrmPrintSetShow window(which, owner);
    window.exec();
}

void Navigator::openCalibrationPreview(FrmPrintSet* window)
{
    FrmPrintPreview preview(window->workingLayout(), window->typeName(), window->envelopePicture(),
                            window);
    preview.exec();
    // Read after exec() while the preview still exists; the print settings window does the
    // printing itself.
    if (preview.printChosen())
        window->printCalibrationSheet();
}

void Navigator::openEnvelopeTypes(QWidget* owner)
{
    // The menu has no particular type to open at, so it passes 0. The call is virtual, so an
    // override of openEnvelopeTypesAt sees this route as well.
    openEnvelopeTypesAt(owner, 0);
}

void Navigator::openEnvelopeTypesAt(QWidget* owner, int postId)
{
    FrmEnvelopeTypes window(postId, owner);
    window.exec();
}

void Navigator::openCalibrationReadings(FrmPrintSet* window)
{
    QStringList others;
    // Only the second part of each pair is handed to the dialog, as text.
    for (const auto& type : window->otherTypesOnPrinter())
        others << type.second;
    FrmCalibrationReadings readings(window->calibrationSheet().marks, window->printerName(), others,
                                    window);
    // A cancelled dialog leaves the layout unchanged.
    if (readings.exec() == QDialog::Accepted)
        window->applyReadings(readings.entered(), readings.forAllTypesOfPrinter());
}

void Navigator::openPrintPreview(FrmPost* form)
{
    FrmPrintPreview preview(form->layout(), form->envelope(), form->envelopePicture(), form);
    preview.exec();
    if (preview.printChosen())
        form->printEnvelope();
}

void Navigator::openHistoryReprint(QWidget* owner, const QList<int>& fids)
{
    HistoryReprint reprint;
    QString message;
    // A failed load ends here with the warning, before any preview or print question.
    if (!reprint.load(fids, &message)) {
        MessageBox::show(owner, message, kProgramCaption, MsgIcon::Warning);
        return;
    }
    FrmPrintPreview preview(reprint.firstLayout(), reprint.envelopeFor(0), reprint.firstPicture(),
                            owner);
    // The preview shows only the envelope at index 0, so with several the title states how many
    // would be printed: three loaded envelopes give "重新打印 3 个信封".
    if (reprint.count() > 1)
        preview.setWindowTitle(
            QStringLiteral("打印预览（重新打印 %1 个信封，这是第一个）").arg(reprint.count()));
    preview.exec();
    if (!preview.printChosen())
        return;
    // Asked as 打印信封 asks: a printer with copies, or a PDF file.
    PrintChoice choice = ReprintCommand::initialChoice(reprint);
    // Printing takes two confirmations, the preview's print button and this question; declining
    // either prints nothing.
    if (PrintChoiceQuestion::ask(owner, &choice))
        ReprintCommand::print(owner, reprint, choice);
}

void Navigator::openRecipientPicker(FrmPost* form)
{
    FrmCorp window(
        FrmCorp::Mode::Pick,
        [form](const Recipient& r) {
            form->pickRecipient(r.name, r.organisation, r.address, r.postalCode, r.phone);
        },
        form);
    showModalMaximised(window);
}

void Navigator::openGuide(QWidget* owner)
{
    showModal<FrmGuide>(owner);
}

void Navigator::openSizeComparison(QWidget* owner)
{
    showModal<FrmPostDZB>(owner);
}

// The form is the context object of each connection, so they end with it; the navigator is
// captured and has to outlive the form. Calling this twice for one form would open every requested
// window twice. The handlers run directly inside the signal, so the form continues only after the
// requested window has closed.
void Navigator::answerRequestsOf(FrmPost* form)
{
    QObject::connect(form, &FrmPost::printSettingsRequested, form,
                     [this, form] { openPrintSettings(form); });
    QObject::connect(form, &FrmPost::previewRequested, form,
                     [this, form] { openPrintPreview(form); });
    QObject::connect(form, &FrmPost::recipientPickRequested, form,
                     [this, form] { openRecipientPicker(form); });
    QObject::connect(form, &FrmPost::senderProfilesRequested, form,
                     [this, form] { openSenderProfiles(form); });
    QObject::connect(form, &FrmPost::historyRequested, form,
                     [this, form] { openHistoryList(form); });
    QObject::connect(form, &FrmPost::helpRequested, form, [this, form] { openHelp(form); });
    QObject::connect(form, &FrmPost::guideRequested, form, [this, form] { openGuide(form); });
}

void Navigator::answerRequestsOf(FrmPrintSet* window)
{
    QObject::connect(window, &FrmPrintSet::illustrationRequested, window,
                     [this, window](int which) { openPrintSetIllustration(window, which); });
    QObject::connect(window, &FrmPrintSet::calibrationPreviewRequested, window,
                     [this, window] { openCalibrationPreview(window); });
    QObject::connect(window, &FrmPrintSet::calibrationReadingsRequested, window,
                     [this, window] { openCalibrationReadings(window); });
    QObject::connect(window, &FrmPrintSet::envelopeTypesRequested, window, [this, window] {
        // The type is read when the request arrives, not when the connection is made, so the
        // window opens at the type the settings are working on at that moment.
        openEnvelopeTypesAt(window, window->workingLayout().page().postId);
    });
}

void Navigator::answerRequestsOf(FrmListPost* window)
{
    // The ids come with the signal, so the reprint covers the selection as it was when requested.
    QObject::connect(window, &FrmListPost::reprintRequested, window,
                     [this, window](const QList<int>& fids) { openHistoryReprint(window, fids); });
}

void Navigator::answerRequestsOf(FrmBankIDManager* window)
{
    QObject::connect(window, &FrmBankIDManager::sizeComparisonRequested, window,
                     [this, window] { openSizeComparison(window); });
}

void Navigator::answerRequestsOf(FrmBatchPrint* window)
{
    QObject::connect(window, &FrmBatchPrint::previewRequested, window,
                     [this, window] { openBatchPreview(window); });
}
