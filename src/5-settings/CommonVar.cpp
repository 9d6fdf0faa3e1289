/*
 * Keeps the run-wide settings and the current operator in file-local variables and hands them out
 * by reference, so callers read and change the same objects. LoadCommonSettings fills the settings
 * from the database row, while RecordStartState puts the start values either into that row or into
 * deskStart. On a desk's own database file RecordStartState has to come before the load, because
 * there the new values reach the settings through the row.
 */
#include "5-settings/CommonVar.h"

#include "1-platform/AppPaths.h"
#include "1-platform/NetworkState.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlQuery>
#include <optional>

namespace CommonVar {

namespace {
CommonSettingsRecord settings;
OperatorRecord currentOperator;

// This desk's start values on a shared database, where the one settings row
// serves every desk and so does not hold them.
struct DeskStart
{
    bool online = false;
    QString programFolder;
};
// While this is empty, the values read from the row stand; RecordStartState fills it on a shared
// database.
std::optional<DeskStart> deskStart;

void applyDeskStart()
{
    if (!deskStart)
        return;
    settings.FIsConnectNet = deskStart->online;
    settings.FProgramPath = deskStart->programFolder;
}
} // namespace

QString AppFolder()
{
    return AppPaths::appFolder();
}

CommonSettingsRecord& CommonSettings()
{
    return settings;
}

OperatorRecord& CurrentOperator()
{
    return currentOperator;
}

LoadResult LoadCommonSettings()
{
    QString error;
    QSqlQuery q(Database::SharedConnection());
    if (!Database::isOpen())
        error = QStringLiteral("数据库没有打开。");
    else if (Sql::exec(q, "Select * From Qel_ZuziZozoCommonSet Where FID=1", {}, &error)) {
        // Returning before the first assignment is what keeps the previous settings whole.
        if (!q.next())
            return {LoadOutcome::NoSettingsRow, kNoSettingsRowMessage};
        auto text = [&](const char* column) { return q.value(column).toString(); };
        settings.FCompanyName = text("FCompanyName");
        settings.FSoftID = text("FSoftID");
        settings.FPrintChina = text("FPrintChina");
        settings.FPrintPostDate = text("FPrintPostDate");
        settings.FQelPostID = text("FQelPostID");
        settings.FPrintCount = text("FPrintCount");
        settings.FProgramPath = text("FProgramPath");
        settings.FIsConnectNet = q.value("FIsConnectNet").toInt() != 0;
        // The row has just overwritten both start fields, so on a shared database this desk's own
        // values must go over them again after the read.
        applyDeskStart();
        return {};
    }
    return {LoadOutcome::Failed, error};
}

bool RecordStartState(QString* error)
{
    if (!Database::isOpen()) {
        *error = QStringLiteral("数据库没有打开，程序不能继续运行。");
        return false;
    }
    const bool online = IsOnline();
    if (Database::isShared()) {
        deskStart = DeskStart{online, AppFolder()};
        applyDeskStart();
        return true;
    }
    // Drops values kept from a shared database, which would otherwise cover the row at the next
    // load.
    deskStart.reset();
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "UPDATE Qel_ZuziZozoCommonSet SET FIsConnectNet = ? WHERE FID = 1",
                     {online ? 1 : 0}, error) &&
           Sql::exec(q, "UPDATE Qel_ZuziZozoCommonSet SET FProgramPath = ? WHERE FID = 1",
                     {AppFolder()}, error);
}

bool IsOnline()
{
    return NetworkState::isOnline();
}

bool OnlineAtStart()
{
    return settings.FIsConnectNet;
}

void reset()
{
    settings = {};
    currentOperator = {};
    deskStart.reset();
}

} // namespace CommonVar
