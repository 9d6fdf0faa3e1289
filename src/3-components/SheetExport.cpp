/*
 * Checks a grid against the limits of the chosen format before it writes anything, then produces
 * the file. The ending of the path picks the way: .xlsx in any letter case goes to the streaming
 * writer through a temporary file, and any other name is built in memory as an .xls workbook,
 * wrapped in a compound file and saved. Both ways report alike: false with a message when the
 * caller gave a string for it, or true with that string cleared.
 */
#include "3-components/SheetExport.h"

#include "3-components/CompoundFile.h"
#include "3-components/GridModel.h"
#include "3-components/XlsWorkbookWriter.h"
#include "3-components/XlsxWorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// The length is counted in UTF-16 units, so a character outside the basic plane uses up two of the
// 31.
bool validSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (name.isEmpty() || name.size() > 31)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

// Why the grid cannot go into an .xls sheet, or nothing when it fits.
QString whyNotFitting(const GridModel& grid, const QString& sheetName)
{
    // Exactly 65536 rows still fit; 65537 are refused.
    if (grid.rowCount() > SheetLimits::MaxRows)
        return QStringLiteral("列表共有 %1 行数据，超过了 Excel 97-2003 (.xls) 文件每张工作表最多 "
                              "65536 行的限制，未能导出。请先按条件过滤，分批导出。")
            .arg(grid.rowCount());
    if (grid.columnCount() > SheetLimits::MaxColumns)
        return QStringLiteral("列表共有 %1 列，超过了 Excel 97-2003 (.xls) 文件每张工作表最多 "
                              "256 列的限制，未能导出。")
            .arg(grid.columnCount());
    // The counts are checked first, so this pass over every cell runs only on a grid within 65536
    // by 256. Positions in the message count from 1: cell(0, 2) is reported as row 1, column 3.
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.cell(r, c).size() > SheetLimits::MaxTextLength)
                return QStringLiteral("第 %1 行第 %2 列的内容超过了 32767 个字符，"
                                      "Excel 97-2003 (.xls) 文件的单元格放不下，未能导出。")
                    .arg(r + 1)
                    .arg(c + 1);
    if (!validSheetName(sheetName))
        return QStringLiteral("工作表名称“%1”不能用于 .xls 文件：名称须为 1 到 31 个字符，"
                              "且不能含有 : \\ / ? * [ ] 。")
            .arg(sheetName);
    // A null string means that the grid fits; the caller tests it with isEmpty().
    return {};
}
// Written beside the target under a temporary name and then put in place, as
// the .xls export is, so a failure leaves any earlier file as it was.
bool exportXlsx(const GridModel& grid, const QString& filePath, const QString& sheetName,
                const QString& cannotWrite, QString* failureReason,
                const std::function<void(int, int)>& progress)
{
    const auto fail = [&](const QString& reason) {
        if (failureReason)
            *failureReason = reason;
        return false;
    };
    // Rows and columns have limits of their own here, while the longest text allowed is the same
    // as for .xls.
    if (grid.rowCount() > XlsxWorkbookWriter::MaxRows)
        return fail(QStringLiteral("列表共有 %1 行数据，超过了 Excel (.xlsx) 文件每张工作表最多 "
                                   "1048576 行的限制，未能导出。请先按条件过滤，分批导出。")
                        .arg(grid.rowCount()));
    if (grid.columnCount() > XlsxWorkbookWriter::MaxColumns || !validSheetName(sheetName))
        return fail(QStringLiteral("列表不能导出为 .xlsx 文件。"));
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.cell(r, c).size() > SheetLimits::MaxTextLength)
                return fail(QStringLiteral("第 %1 行第 %2 列的内容超过了 32767 个字符，"
                                           "Excel 单元格放不下，未能导出。")
                                .arg(r + 1)
                                .arg(c + 1));
    if (filePath.isEmpty())
        return fail(cannotWrite);
    // The temporary file is in the target's folder, so the later rename does not have to move data
    // between volumes.
    const QString temporary = filePath + QStringLiteral(".part");
    QString error;
    if (!XlsxWorkbookWriter::write(grid, temporary, sheetName, &error, progress))
        return fail(cannotWrite);
    QFile::remove(filePath);
    if (!QFile::rename(temporary, filePath)) {
        QFile::remove(temporary);
        return fail(cannotWrite);
    }
    if (failureReason)
        failureReason->clear();
    return true;
}
} // namespace

bool ExportGridToSheet(const GridModel& grid, const QString& filePath, const QString& sheetName,
                       QString* failureReason,
                       const std::function<void(int rowsDone, int rowsTotal)>& progress)
{
    const auto fail = [&](const QString& reason) {
        if (failureReason)
            *failureReason = reason;
        return false;
    };
    // Made before the branch because both formats use it. The native separators are for the
    // message only; the file is opened by the path as given.
    const QString cannotWrite =
        QStringLiteral("无法写入文件“%1”，请检查文件夹是否存在、是否允许写入，"
                       "以及该文件是否正被其他程序打开。")
            .arg(QDir::toNativeSeparators(filePath));
    if (filePath.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return exportXlsx(grid, filePath, sheetName, cannotWrite, failureReason, progress);

    // Runs before the path is looked at, so a grid that is too large is reported as such even when
    // the path is empty.
    const QString notFitting = whyNotFitting(grid, sheetName);
    if (!notFitting.isEmpty())
        return fail(notFitting);
    if (filePath.isEmpty())
        return fail(cannotWrite);

    QString error;
    // The whole file exists in memory before the target is touched. Progress is told only while
    // the workbook is built, so the saving below reports nothing more. An empty array means
    // failure; the operator gets the general message, not the text in error.
    const QByteArray file = CompoundFile::withStream(
        QStringLiteral("Workbook"), XlsWorkbookWriter::build(grid, sheetName, progress), &error);
    if (file.isEmpty())
        return fail(cannotWrite);

    QSaveFile out(filePath);
    // QSaveFile replaces the target only in commit(). A failed open or a short write stops the
    // chain before it, and the destructor then discards the temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        return fail(cannotWrite);
    if (failureReason)
        failureReason->clear();
    return true;
}
