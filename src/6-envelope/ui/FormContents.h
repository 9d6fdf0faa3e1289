#pragma once

#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/LayoutItem.h"

#include <QList>

class QWidget;

// Reads what the print engine needs from the envelope form's controls, for
// every control a layout item names.
namespace FormContents {
EnvelopeContents collect(QWidget* form, const QList<LayoutItem>& items);
}
