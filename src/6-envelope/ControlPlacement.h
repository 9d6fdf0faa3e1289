#pragma once

#include "6-envelope/ControlKind.h"
#include "6-envelope/LayoutItem.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

// What placing one layout item does to its control on the envelope form.
struct ControlPlacement
{
    QString name;
    ControlKind kind = ControlKind::Other;
    bool visible = true;
    QRect geometry;         // pixels over the envelope picture
    bool setsWidth = true;  // false: a self-sizing label
    bool setsHeight = true; // false: a drop-down list or a self-sizing label
    int boxCount = 0;       // postal-code inputs only
    QColor foreColor, backColor;
    QColor styleColor; // postal-code inputs only
    QString fontName;  // not handed to postal-code inputs
};

// The placement arithmetic of the envelope form's SetControlInfo, kept free of
// widgets: item rows in, one placement per item out, in row order.
namespace ControlPlacements {

// Finds the kind of the form's control of that name; nullopt: no such control.
using KindLookup = std::function<std::optional<ControlKind>(const QString& name)>;

struct Plan
{
    QList<ControlPlacement> placements; // those before a failing item
    bool ok = true;
    QString failedName;
};

Plan plan(const QList<LayoutItem>& items, const KindLookup& kindOf);
ControlPlacement place(const LayoutItem& item, ControlKind kind);

// 0x00BBGGRR as the layout stores it. Values with the top bit set are system
// colours; they come back invalid so the control keeps its palette.
QColor fromLayoutColor(qint64 value);
// Pixels and box counts round to the nearest whole number, ties to even.
int roundHalfEven(double value);

QString failureMessage(); // "字段设置数据集有误,请与系统管理员联系!"
QString failureCaption(); // "提示"

} // namespace ControlPlacements
