/*
 * Plugs the window openers into the static slots of MainWindowCommands and FrmPost::windows(). It
 * has to run before the commands are used, as a main window command without an opener does
 * nothing.
 */
#include "app/ui/WindowWiring.h"

#include "addressbook/ui/FrmBankIDManager.h"
#include "addressbook/ui/FrmCorp.h"
#include "app/ui/MainWindowCommands.h"
#include "envelope/ui/FrmPost.h"
#include "envelope/ui/FrmPrintSet.h"
#include "help/ui/FrmGuide.h"
#include "help/ui/FrmHelp.h"
#include "history/ui/FrmListPost.h"

void WindowWiring::install()
{
    MainWindowCommands::openEnvelopeForm = [](QWidget* owner) { FrmPost::open(owner); };
    MainWindowCommands::openHistoryList = [](QWidget* owner) { FrmListPost::open(owner); };
    MainWindowCommands::openSenderProfiles = [](QWidget* owner) { FrmBankIDManager::open(owner); };
    MainWindowCommands::openRecipientList = [](QWidget* owner) { FrmCorp::open(owner); };

    FrmPost::Windows& post = FrmPost::windows();
    post.printSettings = [](FrmPost* form) { FrmPrintSet::SetParentFrm(form); };
    post.senderProfiles = [](FrmPost* form) { FrmBankIDManager::open(form); };
    // Unlike the main window's call, this one passes a callback that writes the chosen recipient
    // into the form. It holds a bare pointer, so the form must outlive it.
    post.recipientPicker = [](FrmPost* form) {
        FrmCorp::open(form, [form](const Recipient& r) {
            form->pickRecipient(r.name, r.organisation, r.address, r.postalCode, r.phone);
        });
    };
    post.help = [](QWidget* owner) {
        FrmHelp help(owner);
        help.exec();
    };
    post.guide = [](QWidget* owner) {
        FrmGuide guide(owner);
        guide.exec();
    };
}
