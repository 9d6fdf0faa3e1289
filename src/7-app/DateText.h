#pragma once

#include <QDate>
#include <QString>

// "当前日期：2021年5月3日 星期一": the date shown in the main window's status bar.
QString DateText(const QDate& date);
