#pragma once

#include <QString>

// The first-use tips choice ("1 " hides the tips, "0 " shows them), stored for
// every envelope type and in the settings row at once.
namespace FirstUseTips {
bool store(const QString& value, QString* error = nullptr);
}
