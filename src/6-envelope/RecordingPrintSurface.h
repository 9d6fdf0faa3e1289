#pragma once

#include "6-envelope/PrintSurface.h"

#include <QList>
#include <QStringList>

// A printing surface that keeps every call, for tests and dry runs. Lines are
// one em apart as with 宋体 (20 twips per point of font size), as on paper.
class RecordingPrintSurface : public PrintSurface
{
public:
    struct Line
    {
        QString text;
        double x, y; // twips, as set when printed
        QString fontName;
        double fontSize;
        bool bold;
        int page; // 0-based
    };
    struct Segment
    {
        double x1, y1, x2, y2, pen; // twips
        int grey;
        int page;
    };

    double pageHeight() const override { return m_pageHeight; }
    void setPageHeight(double twips) override;
    double pageWidth() const override { return m_pageWidth; }
    void setPageWidth(double twips) override;
    int orientation() const override { return m_orientation; }
    void setOrientation(int orientation) override;
    QString fontName() const override { return m_fontName; }
    void setFontName(const QString& name) override;
    double fontSize() const override { return m_fontSize; }
    void setFontSize(double points) override;
    bool fontBold() const override { return m_bold; }
    // Recorded only when the weight changes, so a layout without bold
    // items records the calls it always did.
    void setFontBold(bool bold) override;
    double currentX() const override { return m_x; }
    void setCurrentX(double twips) override;
    double currentY() const override { return m_y; }
    void setCurrentY(double twips) override;
    void printLine(const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2, double penTwips, int grey) override;
    void endPage() override;
    void endDocument() override;
    void abortDocument() override;
    bool failed() const override { return !m_error.isEmpty(); }
    QString errorText() const override { return m_error; }

    double lineHeight() const { return m_fontSize * 20; }

    QStringList calls; // "setFontName 宋体", "printLine 收", ...
    QList<Line> lines;
    QList<Segment> segments;
    int pagesEnded = 0;
    bool documentEnded = false;
    bool aborted = false;
    // Simulated faults: the call with this name fails (e.g. "printLine").
    QString failOn;

private:
    void record(const QString& call);

    double m_pageHeight = 16838, m_pageWidth = 11906; // A4
    int m_orientation = 1;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_bold = false;
    double m_x = 0, m_y = 0;
    QString m_error;
};
