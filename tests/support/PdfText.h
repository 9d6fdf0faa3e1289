#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// Reads back what a print produced: the words of a PDF with their positions
// (pdftotext -bbox) and the page size (pdfinfo). Measures in millimetres from
// the page's top-left corner.
struct PdfWord
{
    QString text;
    double x = 0, y = 0; // left and top of the word's box
};

struct PdfPage
{
    double width = 0, height = 0; // mm
    QList<PdfWord> words;
    QList<PdfWord> find(const QString& text) const;
};

QList<PdfPage> readPdfWords(const QString& pdfFile);
// The first page's size as pdfinfo reports it, in points; empty when unreadable.
QSizeF pdfPageSizePoints(const QString& pdfFile);

constexpr double kMmPerPoint = 25.4 / 72;
