// Prints the time to back up and to restore a database of about 100 MB
// (targets: at most 2 s each).
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

// Fills a temporary database to the wanted size, then times one backup and one restore of that
// backup. A failed step ends the run with 1; a missed target only shows in the result line.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number becomes 0, and then no rows are added at all.
    const double targetMb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 100;
    QTemporaryDir dir;
    // Must come before databaseFile() is asked for, so that the run works in the temporary folder.
    AppPaths::setAppFolder(dir.path());
    QString error;
    if (!Database::open(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSqlDatabase db = Database::SharedConnection();
    // arg() replaces every %1, so all eight copies in a row carry its number.
    const QString address = QStringLiteral("北京市海淀区中关村南大街%1号院科研楼").repeated(8);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientCorpName, "
                             "FClientAdd, FClientYouBian) VALUES (?, ?, ?, ?)"));
    int i = 0;
    // The second condition keeps the loop going until a batch of 10000 is complete, so it ends
    // just after a commit. The file therefore overshoots the target somewhat, and the size is read
    // again below for the report.
    while (QFileInfo(AppPaths::databaseFile()).size() < targetMb * 1e6 || i % 10000) {
        q.addBindValue(QStringLiteral("收信人%1").arg(i));
        q.addBindValue(QStringLiteral("单位%1").arg(i));
        q.addBindValue(address.arg(i));
        q.addBindValue(QStringLiteral("100081"));
        q.exec();
        if (++i % 10000 == 0) {
            db.commit();
            db.transaction();
        }
    }
    // Closes the transaction opened after the last full batch, which holds no rows.
    db.commit();
    const double mb = QFileInfo(AppPaths::databaseFile()).size() / 1e6;

    QElapsedTimer t;
    t.start();
    if (!DatabaseMaintenance::backup(dir.filePath(QStringLiteral("backup.mdb")), &error)) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(error));
        return 1;
    }
    const double backupMs = t.nsecsElapsed() / 1e6;
    // Restarted so that the restore's time doesn't include the backup.
    t.restart();
    const auto result = DatabaseMaintenance::restore(dir.filePath(QStringLiteral("backup.mdb")));
    const double restoreMs = t.nsecsElapsed() / 1e6;
    if (!result.restored) {
        std::fprintf(stderr, "restore failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("backup of a %.0f MB database: %.0f ms (target <= 2000 ms)\n", mb, backupMs);
    std::printf("restore of a %.0f MB database (check, safety copy, copy, reopen): %.0f ms "
                "(target <= 2000 ms)\n",
                mb, restoreMs);
    BenchReport::timeAtMost(QStringLiteral("backup of a %1 MB database").arg(mb, 0, 'f', 0),
                            backupMs, 2000);
    BenchReport::timeAtMost(QStringLiteral("restore of a %1 MB database").arg(mb, 0, 'f', 0),
                            restoreMs, 2000);
    return 0;
}
