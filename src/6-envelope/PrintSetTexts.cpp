/*
 * Builds the longer texts of the print position settings, those made of several paragraphs or
 * filled in with a name. Each function returns its text by value and keeps no state, so they can
 * be called in any order. The caller shows the text; nothing here opens a message box or touches a
 * layout.
 */
#include "6-envelope/PrintSetTexts.h"

#include <QStringList>

QString PrintSetTexts::adjustmentHelp()
{
    // Each list entry becomes one line of the box, so the empty QString() entries leave a blank
    // line between the sections.
    return QStringList{
        QStringLiteral("（1）打印位置微调说明："),
        QStringLiteral("    "
                       "即对打印内容的局部位置调整（设置），以及对字体字号是否换行打印等一些属性进"
                       "行设置。先选定要调整的项目，然后再对其进行打印位置微调（方法请点击>>"
                       "点击此处浏览如何进行打印位置微调进行查看），可以调一项保存一项，也可以对所"
                       "有需要调整的项目都进行修改然后一次性点击“保存设置”进行保存。"),
        QStringLiteral("    "
                       "另外，对邮政编码的调整，应先定位首位的位置，然后再调整邮政间距来对准其它各"
                       "位。选择“是否打印该项目”可设定该项是否在信封上打印。"),
        QString(),
        QStringLiteral("（2）信封打印整体偏移调整说明："),
        QStringLiteral("    "
                       "即对所有打印内容作整体的位置调整（方法请点击>>"
                       "点击此处浏览如何进行信封打印整体偏移位置进行查看）。输入要调整的值，然后点"
                       "击保存即可。"),
        QString(),
        QStringLiteral("如对某项设置不知如何调整请将鼠标在该项目上停留几秒后会出现用法说明，或点击"
                       "该项，界面下方的功能说明中即会出现该项的详细功能说明。")}
        .join(QLatin1Char('\n'));
}

QString PrintSetTexts::saveDone()
{
    return QStringLiteral("调试后计算机上显示不会有变化，软件已按您的调整自动计算了相应的打印定位数"
                          "据并保存成功，请再次打印查看调试结果！") +
           QStringLiteral("\n\n") +
           QStringLiteral("打印后根据打印结果按方法继续调，直到调准即完成格式定位，正常情况下下次再"
                          "打就是准的！");
}

QString PrintSetTexts::printerWarning()
{
    return QStringLiteral("请选择放着信封的打印机：此处选择的打印机只用于本软件打印这种信封类型"
                          "（以及打印它的校准页）。") +
           QStringLiteral("\n\n") +
           QStringLiteral("　　电脑的默认打印机不会被更改，其它软件照常使用原来的默认打印机打印。");
}

QString PrintSetTexts::offsetSharedWith(const QString& printer, const QStringList& types)
{
    // The two-argument arg() fills both places in one pass, so a printer name that itself contains
    // %2 is not filled in again.
    return QStringLiteral("整体偏移已同时用于打印机（%1）的其他信封类型：%2。")
        .arg(printer, types.join(QStringLiteral("、")));
}

QString PrintSetTexts::changedElsewhere(const QString& typeName)
{
    return QStringLiteral("信封类型“%1”在您打开打印定位设置之后已在别处（信封类型管理或其他电脑）"
                          "修改并保存。为了不覆盖那些修改，这里的修改没有保存。\n\n"
                          "已重新读出这个类型现在的设置，请再修改一次后点击“保存设置”。")
        .arg(typeName);
}
