#include "5-settings/CommonVar.h"

#include "1-platform/AppPaths.h"
#include "1-platform/NetworkState.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlQuery>

namespace CommonVar {

namespace {
CommonSettingsRecord settings;
OperatorRecord currentOperator;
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
    QSqlQuery q(Database::SharedConnection());
    return Sql::exec(q, "UPDATE Qel_ZuziZozoCommonSet SET FIsConnectNet = ? WHERE FID = 1",
                     {IsOnline() ? 1 : 0}, error) &&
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
}

} // namespace CommonVar
