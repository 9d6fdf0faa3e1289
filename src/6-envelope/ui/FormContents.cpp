/*
 * Copies the state of the envelope form's controls into EnvelopeContents: collect() finds the
 * control of a layout item by its object name, and textOf() and codeOf() read it according to its
 * widget class.
 */
#include "6-envelope/ui/FormContents.h"

#include "4-widgets/ZuziZozoInput.h"
#include "6-envelope/ui/ControlPlacer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace FormContents {

namespace {
PostalCodeContent codeOf(const ZuziZozoInput* input)
{
    PostalCodeContent code;
    // With MoneyNum() 6, j runs from 7 down to 2 and six characters are appended. An empty box
    // becomes a space, so the digits after it keep their place.
    const int n = input->MoneyNum();
    for (int j = n + 1; j >= 2; --j) {
        const QString digit = input->GetMoney(j);
        code.boxes += digit.isEmpty() ? QStringLiteral(" ") : digit.left(1);
    }
    code.money = input->Money();
    code.moneyBZ = input->MoneyBZ();
    code.moneyBZLeft = input->MoneyBZLeft();
    code.moneyLeft = input->MoneyLeft();
    return code;
}

QString textOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString();
}
} // namespace

EnvelopeContents collect(QWidget* form, const QList<LayoutItem>& items)
{
    EnvelopeContents contents;
    for (const LayoutItem& item : items) {
        QWidget* w = form->findChild<QWidget*>(item.fieldName);
        const auto kind = ControlPlacer::kindOf(w);
        // Has to come before w is used: findChild gives null for an item whose name no control
        // bears.
        if (!kind)
            continue;
        ControlContent content;
        content.kind = *kind;
        // isHidden() rather than isVisible(): a control counts as hidden when it was itself
        // hidden, not because the form around it is off the screen.
        content.visible = !w->isHidden();
        content.text = textOf(w);
        if (const auto* check = qobject_cast<const QCheckBox*>(w))
            content.checked = check->isChecked();
        if (const auto* input = qobject_cast<const ZuziZozoInput*>(w))
            content.code = codeOf(input);
        contents.insert(item.fieldName, content);
    }
    return contents;
}

} // namespace FormContents
