#include "3-components/XlsWorkbookWriter.h"

#include "3-components/BiffStream.h"
#include "3-components/GridModel.h"
#include "3-components/SharedStringTable.h"
#include "3-components/SheetColumnWidth.h"

#include <algorithm>
#include <vector>

namespace {
enum Record : quint16
{
    Bof = 0x0809,
    Eof = 0x000A,
    Codepage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    Xf = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    WsBool = 0x0081,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    LabelSst = 0x00FD,
    Window2 = 0x023E,
};

constexpr quint16 CellXf = 15; // the one cell format, after the 15 style formats
constexpr quint32 NoString = 0xFFFFFFFF;

void writeBof(BiffStream& out, quint16 kind)
{
    out.beginRecord(Bof);
    out.u16(0x0600); // BIFF8
    out.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // year
    out.u32(0);      // file history
    out.u32(0x06);   // lowest BIFF version that can read it
    out.endRecord();
}

void writeFont(BiffStream& out, bool bold)
{
    out.beginRecord(Font);
    out.u16(240);              // 12 points, in twentieths
    out.u16(0);                // no italic, strike-out...
    out.u16(0x7FFF);           // automatic colour
    out.u16(bold ? 700 : 400); // weight
    out.u16(0);                // no super- or subscript
    out.u8(0);                 // no underline
    out.u8(0);                 // family
    out.u8(134);               // GB2312 character set
    out.u8(0);
    out.shortString(u"宋体");
    out.endRecord();
}

void writeXf(BiffStream& out, quint16 font, bool styleXf, quint8 usedAttributes)
{
    out.beginRecord(Xf);
    out.u16(font);
    out.u16(0); // "General" number format
    // Style formats: locked, style, no parent. Cell formats: locked, parent 0.
    out.u16(styleXf ? 0xFFF5 : 0x0001);
    out.u8(0x20); // bottom-aligned, horizontal "general"
    out.u8(0);    // no rotation
    out.u8(0);    // no indent
    out.u8(usedAttributes);
    out.u32(0); // no borders
    out.u32(0);
    out.u16(0x20C0); // default pattern colours
    out.endRecord();
}

void writeGlobalsFormats(BiffStream& out)
{
    // Five fonts (font 4 does not exist in BIFF, so these are 0-3 and 5).
    for (int i = 0; i < 5; ++i)
        writeFont(out, i == 1);
    // Fifteen style formats, then the cell format every cell uses.
    writeXf(out, 0, true, 0x00);
    for (quint16 font : {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        writeXf(out, font, true, 0xF4);
    writeXf(out, 0, false, 0x00);

    out.beginRecord(Style); // the built-in "Normal" style on format 0
    out.u16(0x8000);
    out.u8(0);
    out.u8(0xFF);
    out.endRecord();
}

// Column width in 1/256 of a character.
quint16 columnWidth(int widestText)
{
    return quint16(SheetColumnWidth::characters(widestText) * 256);
}

int displayWidth(QStringView text)
{
    return SheetColumnWidth::displayWidth(text);
}
} // namespace

QByteArray XlsWorkbookWriter::build(const GridModel& grid, const QString& sheetName,
                                    const Progress& progress)
{
    const int rows = grid.rowCount();
    const int columns = grid.columnCount();

    // First pass: the string table, and how wide each column needs to be.
    SharedStringTable strings;
    strings.reserve(qsizetype(rows) * columns);
    std::vector<quint32> cellStrings(size_t(rows) * columns, NoString);
    std::vector<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c)
        widths[c] = displayWidth(grid.columnCaption(c));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QStringView text = grid.cell(r, c);
            if (text.isEmpty())
                continue;
            cellStrings[size_t(r) * columns + c] = strings.add(text);
            widths[c] = std::max(widths[c], displayWidth(text));
        }
        if (progress && (r % 1024 == 1023))
            progress(r + 1, rows);
    }

    BiffStream out;
    out.reserve(qsizetype(rows) * columns * 18 + 64 * 1024);

    writeBof(out, 0x0005);
    out.beginRecord(Codepage);
    out.u16(1200); // UTF-16
    out.endRecord();

    out.beginRecord(Window1);
    for (quint16 v : {0x0000, 0x0000, 0x4000, 0x2000, 0x0038, 0x0000, 0x0000, 0x0001, 0x0258})
        out.u16(v);
    out.endRecord();

    writeGlobalsFormats(out);

    out.beginRecord(BoundSheet);
    const qsizetype sheetOffsetAt = out.size();
    out.u32(0); // where the sheet's BOF starts; filled in below
    out.u8(0);  // visible
    out.u8(0);  // worksheet
    out.shortString(sheetName);
    out.endRecord();

    strings.write(out);
    out.emptyRecord(Eof);

    // The worksheet.
    out.patchU32(sheetOffsetAt, quint32(out.size()));
    writeBof(out, 0x0010);

    out.beginRecord(WsBool);
    out.u16(0x04C1);
    out.endRecord();

    for (int c = 0; c < columns; ++c) {
        out.beginRecord(ColInfo);
        out.u16(quint16(c));
        out.u16(quint16(c));
        out.u16(columnWidth(widths[c]));
        out.u16(CellXf);
        out.u16(grid.isHidden(c) ? 0x0001 : 0x0000);
        out.u16(0);
        out.endRecord();
    }

    out.beginRecord(Dimensions);
    out.u32(0);
    out.u32(quint32(rows));
    out.u16(0);
    out.u16(quint16(columns));
    out.u16(0);
    out.endRecord();

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const quint32 s = cellStrings[size_t(r) * columns + c];
            if (s == NoString)
                continue;
            out.beginRecord(LabelSst);
            out.u16(quint16(r));
            out.u16(quint16(c));
            out.u16(CellXf);
            out.u32(s);
            out.endRecord();
        }
    }

    out.beginRecord(Window2);
    out.u16(0x06B6); // grid lines, headers, zeros, selected sheet...
    out.u16(0);      // top row
    out.u16(0);      // left column
    out.u16(64);     // default grid-line colour
    out.u16(0);
    out.u16(0); // zoom in page-break preview: default
    out.u16(0); // zoom in normal view: default
    out.u32(0);
    out.endRecord();
    out.emptyRecord(Eof);

    if (progress)
        progress(rows, rows);
    return out.bytes();
}
