/*
 * Moves, colours and shows a form's widgets as the items of a layout say. SetControlInfo() asks
 * ControlPlacements for a plan, and the planner calls back through kindOf() to learn what sort of
 * control a name stands for. apply() then puts each planned placement on its widget. A failed plan
 * is still carried out as far as it goes, and only then is the operator told.
 */
#include "6-envelope/ui/ControlPlacer.h"

#include "1-platform/MessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ControlPlacer {

namespace {
bool isPostalCodeInput(const QWidget* widget)
{
    return widget->property("boxCount").isValid();
}

QWidget* findControl(QWidget* form, const QString& name)
{
    // An empty name finds nothing here; findChild() given a null name would return any widget
    // below the form.
    return name.isEmpty() ? nullptr : form->findChild<QWidget*>(name);
}
} // namespace

std::optional<ControlKind> kindOf(const QWidget* widget)
{
    if (!widget)
        return std::nullopt;
    // Tested before the widget classes, so a widget with boxCount counts as a postal code whatever
    // class it derives from.
    if (isPostalCodeInput(widget))
        return ControlKind::PostalCode;
    if (qobject_cast<const QComboBox*>(widget))
        return ControlKind::DropDown;
    if (qobject_cast<const QCheckBox*>(widget))
        return ControlKind::CheckBox;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->property("selfSizing").toBool() ? ControlKind::SelfSizingLabel
                                                      : ControlKind::Label;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget))
        return ControlKind::TextBox;
    return ControlKind::Other;
}

// Needs a control that exists, as the pointer is used unchecked.
void apply(QWidget* control, const ControlPlacement& p)
{
    control->setVisible(p.visible);
    if (p.kind == ControlKind::PostalCode) {
        control->setProperty("boxCount", p.boxCount);
        control->setGeometry(p.geometry);
        control->setProperty("textColor", p.foreColor);
        control->setProperty("backColor", p.backColor);
        control->setProperty("styleColor", p.styleColor);
        return;
    }
    // Without setsHeight the control keeps its own height; without setsWidth only the position is
    // taken from the geometry.
    if (p.setsWidth && p.setsHeight)
        control->setGeometry(p.geometry);
    else if (p.setsWidth)
        control->setGeometry(p.geometry.x(), p.geometry.y(), p.geometry.width(), control->height());
    else
        control->move(p.geometry.topLeft());

    QPalette palette = control->palette();
    if (p.backColor.isValid()) {
        // Different controls paint different roles: text boxes Base, labels Window and buttons
        // Button. A label fills its background only with autoFillBackground on.
        palette.setColor(QPalette::Base, p.backColor);
        palette.setColor(QPalette::Window, p.backColor);
        palette.setColor(QPalette::Button, p.backColor);
        control->setAutoFillBackground(true);
    }
    if (p.foreColor.isValid()) {
        palette.setColor(QPalette::Text, p.foreColor);
        palette.setColor(QPalette::WindowText, p.foreColor);
        palette.setColor(QPalette::ButtonText, p.foreColor);
    }
    control->setPalette(palette);
    QFont font = control->font();
    font.setFamily(p.fontName);
    control->setFont(font);
    // Comes after the font, because the size a control asks for depends on it.
    if (!p.setsWidth)
        control->adjustSize();
}

bool SetControlInfo(QWidget* form, const QList<LayoutItem>& items)
{
    const ControlPlacements::Plan plan = ControlPlacements::plan(
        items, [form](const QString& name) { return kindOf(findControl(form, name)); });
    for (const ControlPlacement& p : plan.placements)
        apply(findControl(form, p.name), p);
    if (!plan.ok)
        MessageBox::show(form, ControlPlacements::failureMessage(),
                         ControlPlacements::failureCaption(), MsgIcon::Information);
    return plan.ok;
}

} // namespace ControlPlacer
