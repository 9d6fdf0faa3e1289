/*
 * Asks for the export path and settles its extension.
 */
#include "4-widgets/ExportFileChoice.h"

#include "1-platform/FileDialog.h"

#include <QWidget>

QString AskExportFile(QWidget* parent)
{
    QString path = FileDialog::getSaveFileName(
        parent, QStringLiteral("选择要导出的文件存放位置然后输入保存文件名"), QString(),
        QStringLiteral("电子表格(*.xlsx);;Excel 97-2003 电子表格(*.xls)"));
    if (path.isEmpty())
        return path;
    // The name's ending decides, not the chosen filter: "list.XLS" stays, while "list.csv" becomes
    // "list.csv.xlsx".
    if (!path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return path;
}
