// The maintenance program: backup, restore and compaction of the envelope
// printer's database, found where the program keeps it.
//
// Two commands move an office between a desk's own file and a shared
// PostgreSQL database (the one settings.ini names in [database]):
//   envelope-maintenance --copy-to-server [FILE]    a database file → the empty server database
//                                                   (default: this desk's database file)
//   envelope-maintenance --copy-from-server [FILE]  the server database → a new file
//                                                   (default: this desk's database file)
// and two for a nightly job (MaintenanceCommandLine): --backup FILE, --restore FILE;
// two carry own envelope types between offices (TypeFileCommands):
// --export-types FOLDER, --import-type FILE.
#include "1-platform/AppPaths.h"
#include "1-platform/CommandLine.h"
#include "2-db/DatabaseChoice.h"
#include "2-db/DatabaseLocks.h"
#include "3-components/SearchMemory.h"
#include "6-maintenance/DatabaseCopy.h"
#include "6-maintenance/MaintenanceCommandLine.h"
#include "6-maintenance/app/MaintenanceNavigator.h"
#include "6-maintenance/app/MaintenanceProgram.h"
#include "6-maintenance/app/TypeFileCommands.h"
#include "6-maintenance/ui/FrmBeiFen.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {
const QString kCopyToServer = QStringLiteral("--copy-to-server");
const QString kCopyFromServer = QStringLiteral("--copy-from-server");
const QString kBackup = QStringLiteral("--backup");
const QString kRestore = QStringLiteral("--restore");
const QString kExportTypes = QStringLiteral("--export-types");
const QString kImportType = QStringLiteral("--import-type");

const CommandLine& commandLine()
{
    static const CommandLine line(
        QStringLiteral("envelope-maintenance"),
        QStringLiteral(
            "信封打印数据维护：备份、恢复和压缩信封打印的数据。不带选项时打开维护窗口。"),
        {{kCopyToServer, CommandLine::Value::Optional, QStringLiteral("文件"),
          QStringLiteral("把数据库文件（默认为本机的数据库文件）复制到 settings.ini 的 [database] "
                         "所指的空的共享数据库。")},
         {kCopyFromServer, CommandLine::Value::Optional, QStringLiteral("文件"),
          QStringLiteral("把共享数据库复制到一个新的数据库文件（默认为本机的数据库文件，"
                         "它不能已经存在）。")},
         {kBackup, CommandLine::Value::Required, QStringLiteral("文件"),
          QStringLiteral(
              "把数据备份到这个文件（共享数据库为 .dump 文件），供每晚的计划任务使用。")},
         {kRestore, CommandLine::Value::Required, QStringLiteral("文件"),
          QStringLiteral("用这个备份文件恢复数据，替换现有的数据。")},
         {kExportTypes, CommandLine::Value::Required, QStringLiteral("文件夹"),
          QStringLiteral("把每个自定义信封类型导出到这个文件夹（每个类型一个 .json 文件）。")},
         {kImportType, CommandLine::Value::Required, QStringLiteral("文件"),
          QStringLiteral("导入一个信封类型文件，作为新的自定义信封类型。")}});
    return line;
}

int copyCommand(const CommandLine::Result& command)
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
    const bool toServer = command.option == kCopyToServer;
    const DatabaseChoice file =
        DatabaseChoice::sqliteFile(!command.value.isEmpty() ? QDir().absoluteFilePath(command.value)
                                                            : AppPaths::databaseFile());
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
    // --help and --version answer on the terminal, before a window could open.
    const CommandLine::Result given = commandLine().parse(CommandLine::arguments(argc, argv));
    {
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int status = commandLine().answer(given, out, err);
        if (status >= 0)
            return status;
    }
    const bool nightly = given.option == kBackup || given.option == kRestore;
    const bool command = !given.option.isEmpty();
    if (command)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SearchMemory searchMemory; // what the searches hold (an import tells them)
    QApplication::setApplicationName(QStringLiteral("envelope-maintenance"));
    // No display name: Qt would append it to every caption ("提示 — 数据维护").
    QGuiApplication::setDesktopFileName(QStringLiteral("envelope-maintenance"));
    AppPaths::locateData(QCoreApplication::applicationDirPath());
    if (nightly)
        return MaintenanceCommandLine::run({given.option, given.value});
    if (given.option == kExportTypes)
        return TypeFileCommands::exportTypes(given.value);
    if (given.option == kImportType)
        return TypeFileCommands::importType(given.value);
    if (command)
        return copyCommand(given);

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
