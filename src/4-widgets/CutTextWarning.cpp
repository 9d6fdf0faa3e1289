/*
 * Connects the text boxes that exist under the window at the time of the call; boxes added later
 * are not covered.
 */
#include "4-widgets/CutTextWarning.h"

#include "1-platform/MessageBox.h"

#include <QLineEdit>
#include <QWidget>

void WarnWhenTextIsCut(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            // A text of exactly maxLength() characters warns too, even if nothing was dropped.
            if (text.size() < edit->maxLength())
                return;
            MessageBox::information(
                edit, QStringLiteral("输入的内容超过了 %1 个字符，超出的部分已被截去，"
                                     "请缩短内容后再保存。")
                          .arg(edit->maxLength()));
        });
    }
}
