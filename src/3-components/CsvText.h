#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

struct Table
{
    QList<QStringList> rows;
    QList<int> lines; // the line of the file where each row starts, from 1
};

// Decodes (dropping a UTF-8 mark) and splits into rows; a row of only empty
// fields is left out.
Table parse(const QByteArray& bytes, Encoding encoding);

} // namespace CsvText
