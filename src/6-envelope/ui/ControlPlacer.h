#pragma once

#include "6-envelope/ControlKind.h"
#include "6-envelope/ControlPlacement.h"
#include "6-envelope/LayoutItem.h"

#include <QList>
#include <optional>

class QWidget;

// Applies a layout's screen placement to the envelope form's real controls,
// found by objectName below the form. A postal-code input is any widget with
// a "boxCount" property; it also takes "textColor", "backColor" and
// "styleColor" (QColor) properties and is given no font.
namespace ControlPlacer {

std::optional<ControlKind> kindOf(const QWidget* widget);

// Places every item in order; on an item whose control does not exist the
// later items keep their placement, "字段设置数据集有误,请与系统管理员联系!"
// (caption "提示") is shown and false returned.
bool SetControlInfo(QWidget* form, const QList<LayoutItem>& items);

void apply(QWidget* control, const ControlPlacement& placement);

} // namespace ControlPlacer
