// Makes a program database holding ROWS recipients (default 100,000) with
// their mnemonic codes (stored and by readings), and one sender profile so the envelope form opens:
//   make_recipients_db PATH [ROWS]
#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "2-db/Schema.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientReadings.h"
#include "SampleNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>

// Replaces the file at PATH with a new database holding one sender profile and ROWS generated
// recipients. Indexes, triggers and the contains-index are removed before the rows go in. After
// the commit the ordinary indexes are made again, and ContainsIndex::add then builds the
// contains-index from the finished table. The two stages are timed apart, and a failure in
// opening, inserting or building the contains-index ends the run with 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_recipients_db PATH [ROWS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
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
    // Rows first, indexes after (as make_history_db).
    QStringList indexes;
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                          "tbl_name = 'Qel_ZuziZozoClientList' AND sql IS NOT NULL"));
    while (q.next())
        indexes << q.value(0).toString();
    for (const QString& name : indexes)
        q.exec(QStringLiteral("DROP INDEX ") + name);
    // The contains-index too: made after the rows, as an older file gets it.
    for (const char* trigger : {"_Insert", "_Update", "_Delete"})
        q.exec(QStringLiteral("DROP TRIGGER ") + ContainsIndex::table() + QLatin1String(trigger));
    // The triggers are dropped before their table, so none is left that refers to a table already
    // gone.
    q.exec(QStringLiteral("DROP TABLE ") + ContainsIndex::table());
    db.transaction();
    q.exec(QStringLiteral("INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp, "
                          "FOwnAdd, FOwnZipCode) VALUES (1, 'B6号信封', '鹭岛文具有限公司', "
                          "'厦门市思明区湖滨南路88号', '361000')"));
    // The bind calls below follow this column order, which puts each mnemonic code right after its
    // text but the two codes by readings at the end.
    q.prepare(QStringLiteral(
        "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
        "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
        "FClientYouBian, FClientNameAltZJF, FClientCorpAltZJF) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The null entry gives some recipients no form of address.
    const QStringList forms{QStringLiteral("先生"), QStringLiteral("女士"), QStringLiteral("经理"),
                            QString()};
    for (int i = 0; i < rows; ++i) {
        const QString name = SampleNames::personName(i);
        const QString organisation = SampleNames::organisation(i);
        // Numbers are padded to six digits: i = 0 gives K000001 and i = 99999 gives K100000.
        // Longer numbers are not cut.
        q.addBindValue(QStringLiteral("K%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        q.addBindValue(name);
        q.addBindValue(GetPYCode(name));
        // The 4 is the size of forms and has to change with it, or entries are missed or the index
        // runs past the end.
        q.addBindValue(forms[int(SampleNames::mix(i, 6) % 4)]);
        q.addBindValue(organisation);
        q.addBindValue(GetPYCode(organisation));
        q.addBindValue(SampleNames::address(i));
        q.addBindValue(SampleNames::phone(i));
        q.addBindValue(SampleNames::postalCode(i));
        // Fills the last two placeholders, so values() has to return exactly two entries, the
        // name's codes before the organisation's.
        for (const QVariant& codes : RecipientReadings::values(name, organisation))
            q.addBindValue(codes);
        if (!q.exec()) {
            std::fprintf(stderr, "insert failed\n");
            return 1;
        }
    }
    db.commit();
    for (const QString& statement : Schema::indexStatements())
        q.exec(statement);
    // Read before the contains-index is built, to split the total: 3000 ms here and 5000 ms at the
    // end print as 3.0 s and 2.0 s.
    const qint64 written = t.elapsed();
    if (!ContainsIndex::add(db, &error)) {
        std::fprintf(stderr, "contains-index: %s\n", qPrintable(error));
        return 1;
    }
    Database::close();
    std::printf("%d recipients written to %s in %.1f s, their contains-index made in %.1f s "
                "(as an older file gets it when first opened)\n",
                rows, qPrintable(path), written / 1000.0, (t.elapsed() - written) / 1000.0);
    return 0;
}
