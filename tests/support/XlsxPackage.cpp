/*
 * Builds small .xlsx files from parts, each a path inside the package with its bytes. sheet()
 * wraps rows into a worksheet, workbook() adds the parts that lead a reader to it, and writeZip()
 * compresses the whole set into one file.
 */
#include "support/XlsxPackage.h"

#include <QFile>
#include <zip.h>

namespace XlsxPackage {
const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// rows is inserted as it is, so it must already be well-formed row XML.
QByteArray sheet(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + kMain + "><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// rId1 leads to worksheets/sheet1.xml, relative to xl/, so extra has to bring
// "xl/worksheets/sheet1.xml" itself.
Parts workbook(const Parts& extra)
{
    Parts parts{
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook " + kMain +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"}};
    // Added last, so a part in extra replaces the built-in one of the same path.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        parts.insert(it.key(), it.value());
    return parts;
}

bool writeZip(const QString& path, const Parts& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // After the first failure ok stays false and the remaining parts are skipped.
        ok = ok &&
             zipOpenNewFileInZip64(zip, it.key().toUtf8().constData(), nullptr, nullptr, 0, nullptr,
                                   0, nullptr, Z_DEFLATED, 1, 1) == ZIP_OK &&
             zipWriteInFileInZip(zip, it.value().constData(), unsigned(it.value().size())) ==
                 ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that the handle is released even when a part failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
} // namespace XlsxPackage
