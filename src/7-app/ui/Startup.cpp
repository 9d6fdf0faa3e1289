#include "7-app/ui/Startup.h"

#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "1-platform/Desktop.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "2-db/LeftoverFiles.h"
#include "4-widgets/LoadedWindows.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ui/SettingsNotices.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-addressbook/RecipientReadings.h"
#include "6-envelope/BatchPrintRun.h"
#include "7-app/ui/ProgramExit.h"

#include <QDir>
#include <QFileInfo>

Startup::Startup(const QString& appFolder) : m_appFolder(appFolder) {}

bool Startup::supportFilesPresent() const
{
    // Without the envelope pictures the envelope form cannot work.
    return QFileInfo(AppPaths::pictureFolder()).isDir();
}

Startup::Outcome Startup::run()
{
    if (!m_appFolder.isEmpty())
        AppPaths::setAppFolder(m_appFolder);

    if (!supportFilesPresent()) {
        MessageBox::error(nullptr, kMissingSupportMessage);
        Desktop::openUrl(AppSettings::makerSiteUrl());
        ProgramExit::ExitProgram();
        return Outcome::Ended;
    }

    // A restore replaces the database file: never open it half-copied.
    m_inUse.acquire();
    const auto ask = [](const QString& question) {
        return MessageBox::question(nullptr, question);
    };
    if (DatabaseLocks::maintenanceRunning(ask)) {
        m_inUse.release();
        MessageBox::information(nullptr, kMaintenanceRunningMessage);
        return Outcome::Ended;
    }

    // No backup, restore or copy runs: what killed ones left goes.
    LeftoverFiles::remove();
    // After a program died with the file open every page is checked; a
    // normal start reads only what its first window needs.
    QString error;
    if (!Database::OpenDatabase(&error, m_inUse.foundDeadProgram() ? Database::Check::Whole
                                                                   : Database::Check::Header)) {
        MessageBox::error(nullptr, error);
        m_inUse.release();
        return Outcome::Ended;
    }
    if (!CommonVar::RecordStartState(&error)) {
        MessageBox::error(nullptr, error);
        Database::close();
        return Outcome::Ended;
    }
    SettingsNotices::reloadCommonSettings(nullptr);
    // A batch PDF of a killed run: finished under its name, or removed.
    BatchPrintRun::recoverUnfinishedPdf();
    // Old reversible password forms are not kept at rest (nor in backups),
    // also for accounts that never log in again.
    if (!OperatorAccounts::hashLegacyPasswords(&error))
        MessageBox::error(nullptr, error);
    // Recipients stored without reading codes (by an earlier version) get
    // them now rather than at the first look-up.
    RecipientReadings::fillMissing(nullptr);

    if (showWelcome)
        showWelcome();
    if (ProgramExit::exitRequested())
        return Outcome::Ended;
    if (showLogin && showLogin() && !ProgramExit::exitRequested())
        return Outcome::MainWindowOpen;
    return Outcome::Ended;
}
