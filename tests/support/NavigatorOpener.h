#pragma once

#include "7-app/ui/Navigator.h"

#include <QMetaType>

// A Navigator command that opens a window over its owner, as test data (one
// declaration for every test file that tables them).
using Opener = void (Navigator::*)(QWidget*);
Q_DECLARE_METATYPE(Opener)
