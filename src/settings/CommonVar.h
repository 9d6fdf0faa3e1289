#pragma once

#include <QString>

class QObject;

// The program's shared state for the whole run.
struct CommonSettingsRecord
{
    QString FCompanyName;
    QString FSoftID;
    QString FPrintChina;
    QString FPrintPostDate;
    QString FQelPostID;
    QString FPrintCount;
    QString FProgramPath;
    bool FIsConnectNet = false;
};

struct OperatorRecord
{
    int FID = 0;
    QString loginName;
    QString userName;
    bool isManager = false;
};

namespace CommonVar {

inline const QString kOfflineMessage =
    QStringLiteral("您的电脑没有联上互联网，请联网后再进行操作！");
inline const QString kOfflineCaption = QStringLiteral("鹭岚软件提示");

QString AppFolder();
CommonSettingsRecord& CommonSettings();
OperatorRecord& CurrentOperator();

// Reloads CommonSettings from the settings row FID = 1. A missing row is
// reported ("请对系统参数进行预先设置!") and the previous values stay.
bool LoadCommonSettings();

// Writes the online state and the program folder into the settings row, as
// every start does. False with *error on failure.
bool RecordStartState(QString* error);

bool IsOnline();

// Web commands test the online state of the last start; false shows the
// offline notice.
bool CheckOnlineForWeb(QObject* parent);

// Clears all shared state (tests start each case from scratch).
void reset();

} // namespace CommonVar
