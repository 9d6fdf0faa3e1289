#pragma once

#include "1-platform/MessageBox.h"

#include <QString>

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
inline const QString kOfflineCaption = kProgramCaption;

QString AppFolder();
CommonSettingsRecord& CommonSettings();
OperatorRecord& CurrentOperator();

enum class LoadOutcome
{
    Loaded,
    NoSettingsRow,
    Failed
};
struct LoadResult
{
    LoadOutcome outcome = LoadOutcome::Loaded;
    QString message; // what to tell the operator when not loaded
    explicit operator bool() const { return outcome == LoadOutcome::Loaded; }
};
inline const QString kNoSettingsRowMessage = QStringLiteral("请对系统参数进行预先设置!");

// Reloads CommonSettings from the settings row FID = 1. Without the row
// (kNoSettingsRowMessage) or on a read failure the previous values stay.
LoadResult LoadCommonSettings();

// Records this start's online state and program folder: in the settings row
// of a desk's own database file, as every start does; on a shared database
// only for this desk (CommonSettings shows them, the shared row keeps what it
// has). False with *error on failure.
bool RecordStartState(QString* error);

bool IsOnline();

// Web commands test the online state of the last start, not the present one.
bool OnlineAtStart();

// Clears all shared state (tests start each case from scratch).
void reset();

} // namespace CommonVar
