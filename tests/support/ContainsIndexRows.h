#pragma once

#include <QList>
#include <QString>

// What the contains-index alone names for a text (no LIKE after it), in
// FID order: what a test compares with the rows the writes left.
QList<int> containsIndexRows(const QString& text);
