#pragma once

#include "envelope/EnvelopeContents.h"
#include "envelope/LayoutItem.h"

#include <QList>

class QWidget;

// Reads what the print engine needs from the envelope form's controls, for
// every control a layout item names.
namespace FormContents {
EnvelopeContents collect(QWidget* form, const QList<LayoutItem>& items);
}
