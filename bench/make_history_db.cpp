// Makes a program database holding ROWS saved envelopes (default 200,000):
//   make_history_db PATH [ROWS]
#include "2-db/Database.h"
#include "2-db/Schema.h"
#include "2-db/StandardEnvelopes.h"
#include "SampleNames.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>

// Replaces the file at PATH with a new database and fills its Qel_ZuziZozoSave table with
// generated envelopes. The table's indexes are dropped, the rows go in as one transaction, and
// Schema::indexStatements() then puts the indexes back. A failed open or insert ends the run with
// 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_history_db PATH [ROWS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200000;
    QFile::remove(path);
    QString error;
    if (!Database::open(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = Database::SharedConnection();
    QSqlQuery q(db);
    // Rows first, indexes after: building an index over sorted keys once is
    // far quicker than keeping a dozen of them in step row by row.
    QStringList indexes;
    // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have a null sql and cannot be
    // dropped, so they are left out.
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                          "tbl_name = 'Qel_ZuziZozoSave' AND sql IS NOT NULL"));
    // The names are gathered first because q also runs the drops, and a new exec discards the
    // result being read.
    while (q.next())
        indexes << q.value(0).toString();
    for (const QString& name : indexes)
        q.exec(QStringLiteral("DROP INDEX ") + name);
    // Without one transaction around the loop, SQLite would commit each insert by itself, which is
    // far slower.
    db.transaction();
    q.prepare(QStringLiteral(
        "INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientNameCorp, FClientName, "
        "FClientCode, FClientAdd, FPostPrintDate, FOwnNameCorp, FOwnCode, FOwnAdd, FShouQi, "
        "FCreat, FQianShou) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const auto& types = StandardEnvelopes::all();
    const QDate first(2020, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const auto& type = types[i % types.size()];
        // Values bind by position, so these calls must keep the order of the column list above.
        q.addBindValue(type.postId);
        q.addBindValue(type.name);
        // Recipients repeat every 20,000 rows: rows 5 and 20005 get the same organisation, name,
        // postal code and address.
        q.addBindValue(SampleNames::organisation(i % 20000));
        q.addBindValue(SampleNames::personName(i % 20000));
        q.addBindValue(SampleNames::postalCode(i % 20000));
        q.addBindValue(SampleNames::address(i % 20000));
        // A remainder of 2499 gives 2026-11-04, and ISO text sorts in date order.
        q.addBindValue(first.addDays(int(SampleNames::mix(i, 9) % 2500)).toString(Qt::ISODate));
        q.addBindValue(QStringLiteral("鹭岛文具有限公司"));
        q.addBindValue(QStringLiteral("361000"));
        q.addBindValue(QStringLiteral("厦门市思明区湖滨南路88号"));
        q.addBindValue(QStringLiteral("收"));
        q.addBindValue(QStringLiteral("Admin"));
        q.addBindValue(i % 3 ? QStringLiteral("信件已寄出") : QStringLiteral("信件未寄出"));
        if (!q.exec()) {
            std::fprintf(stderr, "insert failed\n");
            return 1;
        }
    }
    db.commit();
    for (const QString& statement : Schema::indexStatements())
        q.exec(statement);
    Database::close();
    std::printf("%d saved envelopes written to %s in %.1f s\n", rows, qPrintable(path),
                t.elapsed() / 1000.0);
    return 0;
}
