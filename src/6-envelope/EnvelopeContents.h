#pragma once

#include "6-envelope/ControlKind.h"
#include "6-envelope/PostalCodeContent.h"

#include <QHash>
#include <QString>

// The content of one control of the envelope form, as the print engine reads it.
struct ControlContent
{
    ControlKind kind = ControlKind::Other;
    bool visible = true;
    QString text; // text box and drop-down: its text; label: its caption
    bool checked = false;
    PostalCodeContent code;

    static ControlContent textBox(const QString& text, bool visible = true)
    {
        return {ControlKind::TextBox, visible, text, false, {}};
    }
    static ControlContent dropDown(const QString& text, bool visible = true)
    {
        return {ControlKind::DropDown, visible, text, false, {}};
    }
    static ControlContent postalCode(const PostalCodeContent& code, bool visible = true)
    {
        return {ControlKind::PostalCode, visible, {}, false, code};
    }
};

// Control name (objectName on the form) -> its content.
using EnvelopeContents = QHash<QString, ControlContent>;
