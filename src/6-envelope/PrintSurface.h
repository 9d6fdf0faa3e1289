#pragma once

#include <QString>

// The printer as the envelope print engine sees it: one page at a time,
// positions in twips (1/1440 inch) from the envelope's top-left corner, x
// along its long side, y downwards, in either feed direction. Lines follow
// 宋体's metrics: one em tall, whatever face is substituted. Failures are sticky: once failed() is
// true the job is lost and the engine stops.
class PrintSurface
{
public:
    virtual ~PrintSurface() = default;

    virtual double pageHeight() const = 0;
    virtual void setPageHeight(double twips) = 0;
    virtual double pageWidth() const = 0;
    virtual void setPageWidth(double twips) = 0;
    virtual int orientation() const = 0; // 1 portrait, 2 landscape
    virtual void setOrientation(int orientation) = 0;
    virtual QString fontName() const = 0;
    virtual void setFontName(const QString& name) = 0;
    virtual double fontSize() const = 0; // points
    virtual void setFontSize(double points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool bold) = 0;

    virtual double currentX() const = 0;
    virtual void setCurrentX(double twips) = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentY(double twips) = 0;

    // Prints text with its top at the current position, then ends the line:
    // y moves down one line of the current font, x back to the left edge.
    virtual void printLine(const QString& text) = 0;
    // A straight line between two points (twips from the envelope's corner),
    // penTwips wide, grey from 0 (black) to 255 (white); the current position
    // stays where it is. The calibration sheet draws its grid and marks so.
    virtual void drawLine(double x1, double y1, double x2, double y2, double penTwips,
                          int grey) = 0;
    virtual void endPage() = 0;
    virtual void endDocument() = 0;
    // Drops a job that failed half way, so no partial sheet comes out.
    virtual void abortDocument() = 0;

    virtual bool failed() const = 0;
    virtual QString errorText() const = 0;
};
