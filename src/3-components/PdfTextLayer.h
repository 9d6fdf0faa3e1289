#pragma once

#include <QByteArray>
#include <QString>

// The text layer of the PDF files the program writes. Qt reads each glyph back
// as the first character the font maps to it, and the Chinese fonts map a
// radical's own character to the ideograph's glyph: 大 is read back as ⼤
// (U+2F24 KANGXI RADICAL BIG), so 南山区 cannot be found or copied from the
// file. The look is right; only the ToUnicode maps need the ideographs.
namespace PdfTextLayer {
// Rewrites every ToUnicode map of the file so that a glyph read as a CJK
// radical or stroke reads as the ideograph it stands for. False with *error,
// and the file as it was, when it is not laid out as Qt writes PDF files
// (one cross-reference table, uncompressed maps).
bool readRadicalsAsIdeographs(const QString& pdfFile, QString* error = nullptr);
// One ToUnicode map's text with the radicals replaced; *changed tells whether any was.
QByteArray rewriteCMap(const QByteArray& cmap, bool* changed = nullptr);
} // namespace PdfTextLayer
