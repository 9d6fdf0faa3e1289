#pragma once

#include "6-envelope/ItemFit.h"
#include "6-envelope/PrintSurface.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <memory>

class QPrinter;

// The printing surface over a QPrinter (a real queue or PDF output). Positions
// are measured from the envelope's top-left corner, on the whole sheet (the
// printer is put in full-page mode); a line's top stands at the current y, its
// baseline 0.86 em lower, and ending it moves down by one em, as with 宋体. In
// orientation 2 (fed left edge first) the sheet is an upright page of the
// envelope's short side across and its long side down, and only the content is
// turned onto it: the queue gets a portrait sheet of that exact size, never a
// landscape one that it would turn once more. Page width and height are those
// of the envelope itself, whatever the orientation, so saving and restoring
// them is exact. One envelope is one sheet: lines that start below the
// printable area are not drawn.
class QtPrintSurface : public PrintSurface
{
public:
    // Prints on the system's default printer.
    QtPrintSurface();
    // Prints on the given printer, which must outlive the surface.
    explicit QtPrintSurface(QPrinter* printer);
    ~QtPrintSurface() override;

    QPrinter* printer() const { return m_printer; }
    // A picture of the envelope laid under each page at its true size (the
    // preview's envelope; never given for paper).
    void setBackdrop(const QImage& picture) { m_backdrop = picture; }
    // Items that do not fit, framed and hatched in red over each page as it
    // ends, with their names (the preview's; never given for paper).
    void setMarked(const QList<ItemFit::Mark>& marks) { m_marked = marks; }

    double pageHeight() const override;
    void setPageHeight(double twips) override;
    double pageWidth() const override;
    void setPageWidth(double twips) override;
    int orientation() const override;
    void setOrientation(int orientation) override;
    QString fontName() const override { return m_fontName; }
    void setFontName(const QString& name) override;
    double fontSize() const override { return m_fontSize; }
    void setFontSize(double points) override;
    bool fontBold() const override { return m_bold; }
    void setFontBold(bool bold) override { m_bold = bold; }
    double currentX() const override { return m_x; }
    void setCurrentX(double twips) override { m_x = twips; }
    double currentY() const override { return m_y; }
    void setCurrentY(double twips) override { m_y = twips; }
    void printLine(const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2, double penTwips, int grey) override;
    void endPage() override;
    void endDocument() override;
    void abortDocument() override;
    bool failed() const override { return !m_error.isEmpty(); }
    QString errorText() const override { return m_error; }

private:
    bool ensurePage();
    // Puts the printer on the sheet the next page is printed on.
    bool applySheet();
    void endJob();
    QSizeF envelopeMm() const;
    void turnToEnvelope();
    QSizeF envelopeDots() const; // the envelope's true size at the printer's resolution
    void drawBackdrop();
    void drawMarked();
    void setPaperSize(double widthMm, double heightMm);
    void fail(const QString& error);

    std::unique_ptr<QPrinter> m_ownPrinter;
    QPrinter* m_printer;
    QPageSize m_originalPageSize;  // given back when restored to the same size
    QPageLayout m_layoutBeforeJob; // the printer as it was before the sheet was set
    int m_orientation = 1;
    bool m_sheetTurned = false; // the printer holds the turned sheet, not the envelope
    QPainter m_painter;
    bool m_pageEnded = false;
    QString m_fontName;
    double m_fontSize = 10;
    bool m_bold = false;
    double m_x = 0, m_y = 0;
    QString m_error;
    QImage m_backdrop;
    QList<ItemFit::Mark> m_marked;
};
