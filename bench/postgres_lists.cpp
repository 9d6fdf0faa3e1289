// The recipient filter and the history list's first screen on a shared
// PostgreSQL database of 100,000 recipients and 200,000 saved envelopes, as
// the windows show them, against psql running the search (the first screen
// of the list) on the same server and against the targets on SQLite. Needs the cluster
// scripts/test-env.sh starts (QEL_PG_SOCKET, QEL_PG_USER); run through it:
//   bash scripts/test-env.sh build/bench/postgres_lists
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/GridModel.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-history/HistoryQuery.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <sys/resource.h>

namespace {
const QString kSocket = qEnvironmentVariable("QEL_PG_SOCKET");
const QString kUser = qEnvironmentVariable("QEL_PG_USER");

bool admin(const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        db.setHostName(kSocket);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(kUser);
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return ok;
}

struct Timed
{
    double wall = -1; // ms
    double cpu = -1;  // ms of this process's processor time
};

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

Timed timed(const std::function<bool()>& run)
{
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    if (!run())
        return {};
    return {t.nsecsElapsed() / 1e6, cpuMs() - cpu};
}

// Best of three.
Timed best(const std::function<bool()>& run)
{
    Timed fastest{1e12, 1e12};
    for (int i = 0; i < 3; ++i) {
        const Timed t = timed(run);
        if (t.wall < 0)
            return t;
        if (t.wall < fastest.wall)
            fastest = t;
    }
    return fastest;
}

// psql's own timing of the statement, its rows read and thrown away: the
// same server, the same rows over the same socket.
double psqlBest(const QString& database, QString sql, const QVariantList& values)
{
    for (const QVariant& v : values) {
        QString literal = v.toString();
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        sql.replace(sql.indexOf(QLatin1Char('?')), 1,
                    QLatin1Char('\'') + literal + QLatin1Char('\''));
    }
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    double fastest = 1e12;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        p.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), kSocket,
                       QStringLiteral("-U"), kUser, QStringLiteral("-d"), database,
                       QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-c"),
                       QStringLiteral("\\timing on"), QStringLiteral("-c"), sql});
        p.waitForFinished(-1);
        const auto m = QRegularExpression(QStringLiteral("Time: ([0-9.]+) ms"))
                           .match(QString::fromUtf8(p.readAllStandardOutput()));
        if (!m.hasMatch())
            return -1;
        fastest = std::min(fastest, m.captured(1).toDouble());
    }
    return fastest;
}

// Against psql on the same server and against the target the same window
// meets on SQLite.
void report(const QString& figure, const Timed& program, double psql, double limitMs)
{
    const double ratio = psql > 0 ? program.wall / psql : 0;
    BenchReport::line(figure, QStringLiteral("≤ %1 ms, ≤ 1.5× psql").arg(limitMs),
                      QStringLiteral("%1 ms, cpu %2 ms (psql %3 ms)")
                          .arg(program.wall, 0, 'f', 1)
                          .arg(program.cpu, 0, 'f', 1)
                          .arg(psql, 0, 'f', 1),
                      QStringLiteral("%1×").arg(ratio, 0, 'f', 2),
                      program.wall >= 0 && program.wall <= limitMs && ratio <= 1.5);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (kSocket.isEmpty()) {
        std::printf("no PostgreSQL cluster: run through scripts/test-env.sh\n");
        return 1;
    }
    const QString name = QStringLiteral("bench_lists_%1").arg(QCoreApplication::applicationPid());
    if (!admin(QStringLiteral("CREATE DATABASE ") + name))
        return 1;
    QString error;
    if (!Database::open(DatabaseChoice::postgres(kSocket, 5432, name, kUser), &error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    QSqlQuery q(Database::SharedConnection());
    const bool filled =
        Sql::exec(q,
                  "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                  "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
                  "FClientYouBian) SELECT 'B' || x, '收信人' || x, 'SXR' || x, '先生', "
                  "'单位' || (x % 5000), 'DW', '北京市东城区测试路' || x || '号', "
                  "'010-' || (60000000 + x), '100010' FROM generate_series(1, 100000) x",
                  {}, &error) &&
        Sql::exec(q,
                  "INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientNameCorp, FClientName, "
                  "FClientCode, FClientAdd, FPostPrintDate, FOwnNameCorp, FOwnCode, FOwnAdd, "
                  "FShouQi, FCreat, FQianShou) SELECT 1 + x % 6, "
                  "(ARRAY['B6号信封','C4号信封','C5号信封','C6号信封','DL号信封','ZL号信封'])[1 + "
                  "x % 6], "
                  "'单位' || (x % 5000), '收信人' || x, '100010', '地址' || x, "
                  "to_char(DATE '2020-01-01' + x % 2000, 'YYYY-MM-DD'), '寄件公司', '361000', "
                  "'寄件地址', '收', 'Admin', CASE WHEN x % 3 = 0 THEN '信件已寄出' "
                  "ELSE '信件未寄出' END FROM generate_series(1, 200000) x",
                  {}, &error) &&
        // What the server's autovacuum does within a minute of such an insert:
        // the visibility map lets the key lists read their indexes alone.
        Sql::exec(q, "VACUUM ANALYZE", {}, &error);
    if (!filled) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }

    // What the windows do: FrmCorp's filter (the matching FIDs, then the
    // rows of the first screen by key) and FrmListPost's list (every FID in
    // the list's order, then the first screen), as a first screen is shown.
    GridModel grid;
    const auto firstScreen = [&grid]() {
        for (int row = 0; row < std::min(grid.rowCount(), 30); ++row)
            (void)grid.cellText(row, 0);
    };
    struct Filter
    {
        const char* column;
        const char* typed;
    };
    bool firstSearch = true;
    for (const Filter& f : {Filter{"FClientName", "收信人1234"}, Filter{"FClientName", "收信人1"},
                            Filter{"FClientCorpName", "单位42"}}) {
        const QString column = QString::fromUtf8(f.column);
        const QString typed = QString::fromUtf8(f.typed);
        const auto filter = [&]() {
            QList<int> fids;
            QString e;
            if (!RecipientListQuery::filteredFids(column, typed, &fids, &e) ||
                !grid.showKeys(RecipientListQuery::listSource(fids), &e))
                return false;
            firstScreen();
            return true;
        };
        if (firstSearch) {
            // The column is read from the server the first time it is searched.
            const Timed first = timed(filter);
            std::printf("first search (the column read): %.1f ms (cpu %.1f ms)\n", first.wall,
                        first.cpu);
            firstSearch = false;
        }
        const Timed program = best(filter);
        const int rows = grid.rowCount();
        // The server's own search with the same pattern, for comparison.
        const double psql = psqlBest(
            name,
            QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList WHERE %1 LIKE ? ESCAPE '\\' "
                           "ORDER BY FID")
                .arg(column),
            {Sql::containsPattern(typed)});
        report(QStringLiteral("PostgreSQL recipient filter %1 '%2' (%3 of 100,000 rows)")
                   .arg(column, typed)
                   .arg(rows),
               program, psql, 20);
    }
    const Timed history = best([&]() {
        GridRowSource source;
        QString e;
        if (!HistoryQuery::listSource(HistoryQuery::fullListStatement(), &source, &e) ||
            !grid.showKeys(source, &e))
            return false;
        firstScreen();
        return true;
    });
    // psql reads the list's keys in its order, as the window does.
    report(QStringLiteral("PostgreSQL history list first screen of %1 rows").arg(grid.rowCount()),
           history,
           psqlBest(name,
                    QStringLiteral("SELECT FID FROM Qel_ZuziZozoSave ORDER BY FPostType, FID"), {}),
           200);

    Database::close();
    QSqlDatabase::removeDatabase(QStringLiteral("SharedConnection"));
    admin(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    return 0;
}
