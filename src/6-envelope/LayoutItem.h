#pragma once

#include "6-envelope/EnvelopeControls.h"

#include <QString>

// One item row of a layout (Qel_ZuziZozoTypeListEntry): which form control it
// places on screen (pixels over the envelope picture) and where and how its
// content is printed (millimetres on paper). The two placements are independent.
struct LayoutItem
{
    int id = 0; // FID; items are handled in ascending id order
    int postItemId = 0;
    QString fieldName; // objectName of the envelope form's control
    QString caption;
    bool notVisible = false;
    QString notPrint; // printed only when exactly "打印"
    int lenSize = 0;  // digit boxes of a postal-code input
    double fieldX = 0, fieldY = 0, fieldW = 0, fieldH = 0;
    qint64 foreColor = 0, backColor = 0xFFFFFF, styleColor = 0; // 0x00BBGGRR
    QString fontName;
    double fontSize = 12; // points, on paper
    double printX = 0;    // mm, top-left of the first line
    double printY = 0;
    double printPitch = 0; // FPrintOfJJ: mm between postal-code boxes; <= 0 one run
    double printWrap = 0;  // FPrintOfSize: characters per line
    bool bold = false;     // FFieldFontBold

    bool isPrinted() const { return notPrint == QStringLiteral("打印"); }
    bool isPostalCode() const
    {
        return fieldName == EnvelopeControls::kRecipientCode ||
               fieldName == EnvelopeControls::kSenderCode;
    }
};
