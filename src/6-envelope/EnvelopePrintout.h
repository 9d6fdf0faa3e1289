#pragma once

#include "6-envelope/Envelope.h"
#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/LayoutItem.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// What an envelope prints with a layout: the one way from an envelope to the
// print engine's contents, for the form, a batch, a reprint, the preview and
// the calibration sheet alike.
namespace EnvelopePrintout {
// Every item the layout names gets the envelope's text for it (a control the
// form does not have is left out, so the engine refuses the layout).
EnvelopeContents contentsOf(const Envelope& envelope, const QList<LayoutItem>& items);
// What a fixed text or a date item prints on the given day (nothing for an
// item of the form's controls).
std::optional<QString> printOnlyText(const LayoutItem& item, const QDate& today);
// The text the envelope gives the named control ("" for one it does not fill).
QString textOf(const Envelope& envelope, const QString& controlName);
// The job's title in the queue: "信封 – <recipient's name>".
QString jobTitle(const Envelope& envelope);
} // namespace EnvelopePrintout
