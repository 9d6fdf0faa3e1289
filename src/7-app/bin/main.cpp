#include "1-platform/AppPaths.h"
#include "1-platform/FontSubstitutes.h"
#include "1-platform/ui/QtBackends.h"
#include "1-platform/ui/QtTranslations.h"
#include "4-widgets/ProgramPictures.h"
#include "6-help/ui/FrmTips.h"
#include "6-help/ui/HelpKey.h"
#include "7-app/ui/FirstWindowReporter.h"
#include "7-app/ui/FrmLogin.h"
#include "7-app/ui/Navigator.h"
#include "7-app/ui/ProgramExit.h"
#include "7-app/ui/Startup.h"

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

    AppPaths::locateData(QCoreApplication::applicationDirPath());
    Startup startup;
    FirstWindowReporter::installIfRequested([&startup] { startup.releaseProgramLock(); });
    startup.showWelcome = [] {
        FrmTips tips;
        tips.exec();
    };
    startup.showLogin = [&navigator] { return FrmLogin::ShowLogin(navigator, true); };
    if (startup.run() != Startup::Outcome::MainWindowOpen || ProgramExit::exitRequested())
        return 0;
    return app.exec();
}
