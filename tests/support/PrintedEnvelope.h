#pragma once

#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A printed envelope read back from its PDF: the words (pdftotext -bbox) and
// the ink (a pdftoppm raster), both in millimetres from the envelope's
// top-left corner, whichever way the envelope was fed. In feed direction 2 the
// envelope's left edge is the sheet's top edge, face up.
class PrintedEnvelope
{
public:
    struct Word
    {
        QString text;
        QRectF box; // left is where the first glyph starts
    };

    // False with *error set when the PDF cannot be read. Page 0: the file must
    // hold one page; otherwise that page (from 1) of several.
    bool read(const QString& pdfFile, QSizeF envelopeMm, int feed, QString* error, int page = 0);

    QSizeF sheetMm() const { return m_sheet; }
    const QList<Word>& words() const { return m_words; }
    // The bounding box of the dark pixels inside an area of the envelope; null
    // when there are none.
    QRectF inkIn(const QRectF& area) const;
    // How many dark pixels the area holds (a bold text has more than a plain one).
    int darkPixels(const QRectF& area) const;

    // How a text's lines are found: by the words pdftotext reads (a PDF
    // written by Qt), or by their ink (a PDF that another program rewrote, as
    // cups-pdf does, whose words pdftotext groups and places unreliably,
    // turned ones worst). By ink, a line that another item's ink overlaps is
    // not judged, nor the baseline of a line of a few glyphs.
    enum class Lines
    {
        ByWords,
        ByInk
    };

    // Everything a printed layout should show: each text item's lines start at
    // FBillLeft + FPrintOfX, wrapped lines one em apart, every postal-code
    // digit's ink centred on its box centre, no word off the sheet. Empty when
    // all hold, otherwise one line per fault. codeBoxes maps a postal-code
    // item's field name to its boxes on the envelope.
    QStringList check(const PrintLayout& page, const QList<LayoutItem>& items,
                      const EnvelopeContents& contents,
                      const QHash<QString, QList<QRectF>>& codeBoxes,
                      Lines lines = Lines::ByWords) const;

    // The ink of one printed line inside an area of the envelope: where its
    // first glyph's ink starts and where its baseline lies (the lowest row
    // that a good part of the line's glyphs stand on, so that descenders do
    // not count). Null x when the area has no ink.
    struct LineInk
    {
        double left = 0, baseline = 0;
        bool found = false;
    };
    LineInk lineInkIn(const QRectF& area) const;

private:
    QRectF toEnvelope(const QRectF& onSheet) const;
    QRectF toSheet(const QRectF& onEnvelope) const;

    QSizeF m_envelope;
    int m_feed = 1;
    QSizeF m_sheet;
    QList<Word> m_words;
    QImage m_raster;
    double m_pixelsPerMm = 0;
};

// The red boxes of a standard type's picture, by postal-code field name.
QHash<QString, QList<QRectF>> standardCodeBoxes(int postId);

// Millimetres allowed between where a layout puts a glyph and where it prints.
constexpr double kPrintToleranceMm = 0.3;
