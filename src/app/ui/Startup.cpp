#include "app/ui/Startup.h"

#include "accounts/OperatorAccounts.h"
#include "db/Database.h"
#include "platform/AppPaths.h"
#include "platform/AppSettings.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "settings/CommonVar.h"
#include "settings/ui/SettingsNotices.h"
#include "widgets/LoadedWindows.h"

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
        LoadedWindows::ExitProgram();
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

    QString error;
    if (!Database::OpenDatabase(&error)) {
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
    // Old reversible password forms are not kept at rest (nor in backups),
    // also for accounts that never log in again.
    if (!OperatorAccounts::hashLegacyPasswords(&error))
        MessageBox::error(nullptr, error);

    if (showWelcome)
        showWelcome();
    if (LoadedWindows::exitRequested())
        return Outcome::Ended;
    if (showLogin && showLogin() && !LoadedWindows::exitRequested())
        return Outcome::MainWindowOpen;
    return Outcome::Ended;
}
