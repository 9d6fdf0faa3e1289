/*
 * Works out how each layout item sits on the form, as plain data for others to apply. plan takes
 * the rows in order, passes over print-only ones, asks the lookup for the kind of each remaining
 * name and lets place do the arithmetic. The first name without a kind ends the plan.
 */
#include "6-envelope/ControlPlacement.h"

#include "6-envelope/EnvelopeControls.h"

#include <cfenv>
#include <cmath>

namespace ControlPlacements {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even by default.
    return int(std::nearbyint(value));
}

QColor fromLayoutColor(qint64 value)
{
    // Keeping the low 32 bits lets a system colour stored as a negative number pass the same test:
    // -2147483633 becomes 0x8000000F.
    const quint32 v = quint32(value);
    if (v & 0x80000000u)
        return {};
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ControlPlacement place(const LayoutItem& item, ControlKind kind)
{
    ControlPlacement p;
    p.name = item.fieldName;
    p.kind = kind;
    p.visible = !item.notVisible;
    p.geometry = QRect(roundHalfEven(item.fieldX), roundHalfEven(item.fieldY),
                       roundHalfEven(item.fieldW), roundHalfEven(item.fieldH));
    p.foreColor = fromLayoutColor(item.foreColor);
    p.backColor = fromLayoutColor(item.backColor);
    // The postal-code inputs are told by name, as they take box count and style colour.
    if (item.isPostalCode()) {
        // This kind replaces the one passed in, and the early return leaves both size flags true.
        p.kind = ControlKind::PostalCode;
        p.boxCount = item.lenSize;
        p.styleColor = fromLayoutColor(item.styleColor);
        return p;
    }
    p.fontName = item.fontName;
    if (kind == ControlKind::DropDown) {
        p.setsHeight = false;
    } else if (kind == ControlKind::SelfSizingLabel) {
        p.setsWidth = false;
        p.setsHeight = false;
    }
    return p;
}

Plan plan(const QList<LayoutItem>& items, const KindLookup& kindOf)
{
    Plan result;
    for (const LayoutItem& item : items) {
        if (EnvelopeControls::isPrintOnly(item.fieldName))
            continue; // printed only: the form has no control for it
        const std::optional<ControlKind> kind = kindOf(item.fieldName);
        if (!kind) {
            // The placements gathered so far stay in the result, so a caller has to look at ok
            // before using them.
            result.ok = false;
            result.failedName = item.fieldName;
            return result;
        }
        result.placements << place(item, *kind);
    }
    return result;
}

QString failureMessage()
{
    return QStringLiteral("字段设置数据集有误,请与系统管理员联系!");
}

QString failureCaption()
{
    return QStringLiteral("提示");
}

} // namespace ControlPlacements
