#pragma once

#include <QList>
#include <QString>

class QWidget;

// A list command (加入批量打印, 重新打印) takes the selected rows or every row
// the list shows. With some rows selected it asks once, naming both counts on
// its buttons ("加入选中的 3 个" / "加入全部 120 个" / "取消"); with none or all
// selected there is nothing to choose.
namespace SelectionScope {
struct Texts
{
    QString question;       // %1 selected, %2 shown
    QString selectedButton; // %1 selected
    QString allButton;      // %2 shown
};

enum class Scope
{
    Selected,
    All,
    Cancelled
};
// Whether to ask at all: some rows are selected, but not every row shown.
bool needsAsking(int selected, int shown);
Scope ask(QWidget* parent, const Texts& texts, const QString& caption, int selected, int shown);

// The rows the command takes: selected or shown as answered, empty when cancelled.
QList<int> choose(QWidget* parent, const Texts& texts, const QString& caption,
                  const QList<int>& selected, const QList<int>& shown);
} // namespace SelectionScope
