// The maintenance program: backup, restore and compaction of the envelope
// printer's database, found where the program keeps it.
//
// Two commands move an office between a desk's own file and a shared
// PostgreSQL database (the one settings.ini names in [database]):
//   envelope-maintenance --copy-to-server [FILE]    a database file → the empty server database
//                                                   (default: this desk's database file)
//   envelope-maintenance --copy-from-server [FILE]  the server database → a new file
//                                                   (default: this desk's database file)
#include "1-platform/AppPaths.h"
#include "2-db/DatabaseChoice.h"
#include "2-db/DatabaseLocks.h"
#include "6-maintenance/DatabaseCopy.h"
#include "6-maintenance/app/MaintenanceNavigator.h"
#include "6-maintenance/app/MaintenanceProgram.h"
#include "6-maintenance/ui/FrmBeiFen.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {
int copyCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const DatabaseChoice server = DatabaseChoice::fromSettings();
    if (!server.problem.isEmpty() || !server.isShared()) {
        err << (server.problem.isEmpty()
                    ? QStringLiteral("设置文件“%1”中没有 [database] driver=postgresql，"
                                     "不知道要复制到哪个共享数据库。")
                          .arg(QDir::toNativeSeparators(AppPaths::settingsFile()))
                    : server.problem)
            << Qt::endl;
        return 2;
    }
    const bool toServer = arguments.at(1) == QLatin1String("--copy-to-server");
    const DatabaseChoice file = DatabaseChoice::sqliteFile(
        arguments.size() > 2 ? QDir().absoluteFilePath(arguments.at(2)) : AppPaths::databaseFile());
    QList<DatabaseCopy::TableCount> counts;
    QString error;
    if (!DatabaseCopy::copy(toServer ? file : server, toServer ? server : file, &counts, &error)) {
        err << QStringLiteral("复制没有完成：") << error << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已从%1复制到%2：")
               .arg(toServer
                        ? QStringLiteral("数据库文件“%1”").arg(QDir::toNativeSeparators(file.file))
                        : server.description(),
                    toServer ? server.description() : QDir::toNativeSeparators(file.file))
        << Qt::endl;
    for (const auto& c : counts)
        out << "  " << c.table << QStringLiteral("：%1 行").arg(c.rows) << Qt::endl;
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    const bool command = argc > 1 && (qstrcmp(argv[1], "--copy-to-server") == 0 ||
                                      qstrcmp(argv[1], "--copy-from-server") == 0);
    if (command)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("envelope-maintenance"));
    // No display name: Qt would append it to every caption ("提示 — 数据维护").
    QGuiApplication::setDesktopFileName(QStringLiteral("envelope-maintenance"));
    AppPaths::locateData(QCoreApplication::applicationDirPath());
    if (command)
        return copyCommand(QCoreApplication::arguments());

    MaintenanceProgram::prepare();
    // While this program is open the envelope printer does not start.
    DatabaseLocks::MaintenanceRunning lock;
    if (!MaintenanceProgram::holdDatabase(lock))
        return 1;
    MaintenanceNavigator navigator;
    FrmBeiFen window;
    navigator.answerRequestsOf(&window);
    window.show();
    const int status = app.exec();
    MaintenanceProgram::releaseDatabase(lock);
    return status;
}
