#pragma once

#include "2-db/DatabaseLocks.h"

#include <QString>
#include <functional>

// The program's start: fixes the program folder (or takes the one already set), checks the
// installed resources, opens the database, records the online state and the program folder, loads
// the shared settings, then shows the welcome and login windows.
class Startup
{
public:
    enum class Outcome
    {
        Ended,
        MainWindowOpen
    };

    // Uses the folders AppPaths::locateData has set.
    Startup() = default;
    // Runs from appFolder with the data beside it.
    explicit Startup(const QString& appFolder);

    // Shows the welcome window modally; set by the program (tests replace it).
    std::function<void()> showWelcome;
    // Shows the start-up login modally; true when an operator logged in and
    // the main window is open.
    std::function<bool()> showLogin;

    Outcome run();
    // Gives up the program's lock on the database before an abrupt end.
    void releaseProgramLock() { m_inUse.release(); }

    static inline const QString kMissingSupportMessage =
        QStringLiteral("您的程序缺少所需的支持文件，需要重新安装软件，请重新安装程序后再运行，否则"
                       "程序不能正常运行。");

    static inline const QString kMaintenanceRunningMessage =
        QStringLiteral("正在进行数据备份、恢复或压缩，请在数据维护完成后再启动程序。");

private:
    bool supportFilesPresent() const;
    QString m_appFolder;
    // Held while the program runs, so that the maintenance program leaves the
    // database alone.
    DatabaseLocks::ProgramInUse m_inUse;
};
