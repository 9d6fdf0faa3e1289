#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Hand-made .xlsx packages for the reader and import tests: the parts by
// their path in the zip, the XML around them, and the zip file itself.
namespace XlsxPackage {
using Parts = QMap<QString, QByteArray>;

// The SpreadsheetML namespace attribute every part's root element carries.
extern const QByteArray kMain;

// A worksheet part holding these <row> elements.
QByteArray sheet(const QByteArray& rows);
// A workbook whose first sheet is xl/worksheets/sheet1.xml, plus the given parts.
Parts workbook(const Parts& extra);
// Writes the parts as a zip file (deflated, quickly: some parts are large).
bool writeZip(const QString& path, const Parts& parts);
} // namespace XlsxPackage
