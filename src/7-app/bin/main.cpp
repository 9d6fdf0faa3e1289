/*
 * Starts the envelope printer: command line first, then the application-wide helpers, then the
 * start-up sequence and the event loop. Startup receives the welcome and login windows as
 * callbacks and decides when to call them. The navigator, search memory and Startup object are
 * locals of main, so they live until the event loop has ended.
 */
#include "1-platform/AppPaths.h"
#include "1-platform/CommandLine.h"
#include "1-platform/FontSubstitutes.h"
#include "1-platform/ui/QtBackends.h"
#include "1-platform/ui/QtTranslations.h"
#include "3-components/SearchMemory.h"
#include "4-widgets/ProgramPictures.h"
#include "6-envelope/ui/PrintChoiceQuestion.h"
#include "6-help/ui/FrmTips.h"
#include "6-help/ui/HelpKey.h"
#include "7-app/ui/FirstWindowReporter.h"
#include "7-app/ui/FrmLogin.h"
#include "7-app/ui/Navigator.h"
#include "7-app/ui/ProgramExit.h"
#include "7-app/ui/Startup.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // --help and --version answer on the terminal, before a window could open.
    const CommandLine commandLine(
        QStringLiteral("envelope-printer"),
        QStringLiteral("信封打印：填写并打印标准中式信封（B6、C4、C5、C6、DL、ZL）。"
                       "不带选项时打开程序的窗口。"));
    {
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int status =
            commandLine.answer(commandLine.parse(CommandLine::arguments(argc, argv)), out, err);
        // A negative status means nothing was answered and the program goes on; otherwise it is
        // the exit code.
        if (status >= 0)
            return status;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("envelope-printer"));
    // No display name: Qt would append it to every caption ("提示 — 信封打印").
    QGuiApplication::setDesktopFileName(QStringLiteral("envelope-printer"));
    QApplication::setWindowIcon(ProgramPictures::programIcon());
    FontSubstitutes::install();
    QtTranslations::install();
    HelpKey::install();
    QtBackends::install();
    PrintChoiceQuestion::setBackend(PrintChoiceQuestion::dialog());
    SearchMemory searchMemory; // what the searches hold, for every window
    Navigator navigator;

    AppPaths::locateData(QCoreApplication::applicationDirPath());
    Startup startup;
    // A reporting run ends without running destructors, so the program lock has to be given back
    // through this callback.
    FirstWindowReporter::installIfRequested([&startup] { startup.releaseProgramLock(); });
    startup.showWelcome = [] {
        FrmTips tips;
        tips.exec();
    };
    startup.showLogin = [&navigator] { return FrmLogin::ShowLogin(navigator, true); };
    // exec() does not notice a quit asked for before it starts, so an exit requested during the
    // login is caught here.
    if (startup.run() != Startup::Outcome::MainWindowOpen || ProgramExit::exitRequested())
        return 0;
    return app.exec();
}
