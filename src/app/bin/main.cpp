/*
 * Sets up the application, then lets Startup run the modal welcome and login windows, and enters
 * the event loop only when a login left the main window open and no exit was requested.
 */
#include "app/ui/FirstWindowReporter.h"
#include "app/ui/FrmLogin.h"
#include "app/ui/Navigator.h"
#include "app/ui/Startup.h"
#include "help/ui/FrmTips.h"
#include "help/ui/HelpKey.h"
#include "platform/AppPaths.h"
#include "platform/FontSubstitutes.h"
#include "platform/ui/QtBackends.h"
#include "platform/ui/QtTranslations.h"
#include "widgets/LoadedWindows.h"
#include "widgets/ProgramPictures.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("envelope-printer"));
    QApplication::setApplicationDisplayName(QStringLiteral("信封打印"));
    QApplication::setWindowIcon(ProgramPictures::programIcon());
    FontSubstitutes::install();
    QtTranslations::install();
    HelpKey::install();
    QtBackends::install();
    Navigator navigator;

    // Must come before startup.run(): a default-built Startup sets no folder itself and uses what
    // is located here.
    AppPaths::locateData(QCoreApplication::applicationDirPath());
    Startup startup;
    // Installed before run() so that the first window, shown inside it, is already watched.
    FirstWindowReporter::installIfRequested([&startup] { startup.releaseProgramLock(); });
    startup.showWelcome = [] {
        FrmTips tips;
        tips.exec();
    };
    startup.showLogin = [&navigator] { return FrmLogin::ShowLogin(navigator, true); };
    if (startup.run() != Startup::Outcome::MainWindowOpen || LoadedWindows::exitRequested())
        return 0;
    return app.exec();
}
