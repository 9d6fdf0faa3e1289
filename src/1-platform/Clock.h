#pragma once

#include <QDateTime>

// Every date the program writes or shows comes from here, so tests can fix "now".
namespace Clock {
QDateTime now();
QDate today();
void setFixed(const QDateTime& now);
void useSystem();
} // namespace Clock
