/*
 * Fills a working copy with one envelope type's layout and hands back its picture, in the order
 * page row, picture, items. The page row has to come first, because it names the picture file and
 * holds the FPostItemID the items are read by. The first step to fail ends the load with a status
 * and message, and what earlier steps stored stays in place.
 */
#include "6-envelope/LayoutLoader.h"

#include "1-platform/AppPaths.h"
#include "2-db/StandardEnvelopes.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
LayoutLoadResult layoutFailed(const QString& description)
{
    return {LayoutLoadResult::Failed, description, QStringLiteral("提示")};
}
LayoutLoadResult loadItemsOf(LayoutWorkingCopy& copy)
{
    QString error;
    if (!copy.loadItems(copy.page().postItemId, &error))
        return layoutFailed(error);
    // A query that finds nothing still succeeds, so the empty result is tested separately from the
    // error.
    if (copy.itemCount() == 0)
        return {LayoutLoadResult::NoItems,
                QStringLiteral("字段信息表不完整，请核实后在运行本模块!"),
                QStringLiteral("错误提示")};
    return {};
}
} // namespace

QString LayoutLoader::picturePath(const QString& backPic)
{
    return AppPaths::pictureFolder() + backPic;
}

LayoutLoadResult LayoutLoader::load(int postId, LayoutWorkingCopy& copy, QImage* picture)
{
    QString error;
    if (!copy.loadPage(postId, &error))
        return layoutFailed(error);
    if (!copy.hasPage())
        return {LayoutLoadResult::NoPageRow,
                QStringLiteral("数据库单据设置信息不完整!请与系统管理员联系!"),
                QStringLiteral("错误提示")};

    if (copy.page().backPic.isEmpty()) {
        // An own type: its picture is in the page row, or it has none.
        const QImage own =
            EnvelopeTypeStore::picture(postId, StandardEnvelopes::kPixelsPerMm, &error);
        if (own.isNull())
            return layoutFailed(error);
        // The picture is handed over before the items are read, so the caller may receive it even
        // when the result is NoItems or Failed.
        if (picture)
            *picture = own;
        return loadItemsOf(copy);
    }
    const QString path = picturePath(copy.page().backPic);
    if (!QFileInfo(path).isFile())
        return layoutFailed(QStringLiteral("文件未找到：") + path);
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return layoutFailed(QStringLiteral("无法读取图片文件：") + path + QStringLiteral("（") +
                            reader.errorString() + QStringLiteral("）"));
    if (picture)
        *picture = image;
    return loadItemsOf(copy);
}
