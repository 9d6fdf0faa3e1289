/*
 * Opens a backup as a private read-only SQLite database, counts the rows of four tables and words
 * the question asked before a restore. The date comes from the file system, so a file that SQLite
 * cannot read still gets a question, only without the sentence on counts.
 */
#include "6-maintenance/BackupSummary.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

namespace {
// -1 when the table cannot be counted.
int rowsIn(QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

BackupSummary BackupSummary::read(const QString& file)
{
    BackupSummary summary;
    const QFileInfo info(file);
    // Set before the early return and before any SQL, so every existing file has its date; a
    // missing one leaves it invalid.
    summary.written = info.lastModified();
    if (!info.isFile())
        return summary;
    const QString name = QStringLiteral("backup-summary-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            // The table names are the program's own, never typed by anyone.
            const int counts[] = {rowsIn(db, QStringLiteral("Qel_ZuziZozoClientList")),
                                  rowsIn(db, QStringLiteral("Qel_ZuziZozoNoIDList")),
                                  rowsIn(db, QStringLiteral("Qel_ZuziZozoSave")),
                                  rowsIn(db, QStringLiteral("Qel_ZuziZozoLoginUsers"))};
            // All four counts or none: with 120, 3, -1 and 2 the summary stays uncounted and the
            // three good numbers are dropped.
            summary.counted =
                std::all_of(std::begin(counts), std::end(counts), [](int n) { return n >= 0; });
            if (summary.counted) {
                summary.recipients = counts[0];
                summary.senders = counts[1];
                summary.envelopes = counts[2];
                summary.operators = counts[3];
            }
            db.close();
        }
    }
    // Runs after the inner block has destroyed the handle, because Qt warns and breaks connections
    // still in use when they are removed.
    QSqlDatabase::removeDatabase(name);
    return summary;
}

QString BackupSummary::restoreQuestion() const
{
    QString text = QStringLiteral("确定用 %1 的数据备份恢复数据吗？")
                       .arg(written.toString(QStringLiteral("yyyy年M月d日 HH:mm")));
    if (counted)
        text +=
            QStringLiteral("\n备份中有收信人 %1 位、寄信人信息 %2 条、历史信封 %3 个、用户 %4 个。")
                .arg(recipients)
                .arg(senders)
                .arg(envelopes)
                .arg(operators);
    text += QStringLiteral("\n现在的数据将被备份中的数据替换（替换前另存一份安全备份）。");
    return text;
}
