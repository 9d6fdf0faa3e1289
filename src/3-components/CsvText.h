#pragma once

#include "3-components/SheetLimits.h"
#include "3-components/SheetTable.h"

#include <QByteArray>
#include <QString>

// Comma-separated text as spreadsheets write it: fields in double quotes may
// hold commas, doubled quotes and line breaks. The bytes are UTF-8 (with or
// without a byte-order mark) or GB18030/GBK, as Excel saves CSV on Chinese
// Windows.
namespace CsvText {

enum class Encoding
{
    Utf8,
    Gb18030
};

// UTF-8 when the bytes start with its mark or are valid UTF-8, else GB18030.
Encoding detect(const QByteArray& bytes);
QString encodingName(Encoding encoding); // as the operator sees it

using Table = SheetTable;

// Decodes (dropping a UTF-8 mark) and splits into rows. Row numbers are those
// a spreadsheet shows for the file: one per record, so a line break inside
// quotes does not move them on. A row of only empty fields is left out;
// fields past SheetLimits::Columns are not kept. A row holding bytes that are
// no text in `encoding` is refused; a quote that never ends, a field or a file
// too long end the reading (SheetLimits).
Table parse(const QByteArray& bytes, Encoding encoding, SheetLimits::Budget* budget = nullptr);

} // namespace CsvText
