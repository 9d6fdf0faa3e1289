/*
 * Prepares a child process of the batch tests for printing. open() sets the program folder first,
 * because the database path is asked for right after it, then logs in an operator and loads layout
 * and queue. The exit code tells which step failed: 3 database, 4 layout, 5 queue.
 */
#include "support/BatchChild.h"

#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "5-settings/CommonVar.h"
#include "6-envelope/LayoutLoader.h"

#include <QImage>
#include <cstdio>

int BatchChild::open(const QString& programFolder, int postId)
{
    AppPaths::setAppFolder(programFolder);
    QString error;
    if (!Database::open(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    CommonVar::CurrentOperator() = {1, QStringLiteral("Admin"), QStringLiteral("系统管理员"),
                                    false};
    QImage picture;
    if (!LayoutLoader::load(postId, layout, &picture).ok())
        return 4;
    if (!BatchQueue::list(&entries, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 5;
    }
    return 0;
}

BatchPrintRun::Sender BatchChild::sender()
{
    return {QStringLiteral("DL号信封"), QStringLiteral("鹭岛文具厂"),
            QStringLiteral("厦门市思明区"), QStringLiteral("361000")};
}
