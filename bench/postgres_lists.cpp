// The recipient filter and the history list on a shared PostgreSQL database
// of 100,000 recipients and 200,000 saved envelopes, against psql running the
// same statement on the same server. Needs the cluster scripts/test-env.sh
// starts (QEL_PG_SOCKET, QEL_PG_USER); run through it:
//   bash scripts/test-env.sh build/bench/postgres_lists
#include "BenchReport.h"
#include "addressbook/RecipientListQuery.h"
#include "components/GridModel.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "history/HistoryQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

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

// Best of three, in milliseconds.
double best(const std::function<bool()>& run)
{
    double fastest = 1e12;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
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

void report(const QString& figure, double program, double psql)
{
    const double ratio = psql > 0 ? program / psql : 0;
    BenchReport::line(
        figure, QStringLiteral("≤ 1.5× psql"),
        QStringLiteral("%1 ms (psql %2 ms)").arg(program, 0, 'f', 1).arg(psql, 0, 'f', 1),
        QStringLiteral("%1×").arg(ratio, 0, 'f', 2), program >= 0 && ratio <= 1.5);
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
        Sql::exec(q, "ANALYZE", {}, &error);
    if (!filled) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }

    GridModel grid;
    const auto programRun = [&](const std::function<bool(QSqlQuery&)>& exec) {
        return [&grid, exec]() {
            QSqlQuery query(Database::SharedConnection());
            query.setForwardOnly(true);
            QString e;
            return exec(query) && grid.showQuery(query, &e);
        };
    };
    struct Filter
    {
        const char* column;
        const char* typed;
    };
    for (const Filter& f : {Filter{"FClientName", "收信人1234"}, Filter{"FClientName", "收信人1"},
                            Filter{"FClientCorpName", "单位42"}}) {
        const QString column = QString::fromUtf8(f.column);
        const QString typed = QString::fromUtf8(f.typed);
        const double program = best(programRun([&](QSqlQuery& query) {
            QString e;
            return RecipientListQuery::runFiltered(query, column, typed, &e);
        }));
        const int rows = grid.rows();
        // The statement the filter runs, with its bound value.
        QSqlQuery probe(Database::SharedConnection());
        QString e;
        RecipientListQuery::runFiltered(probe, column, typed, &e);
        const double psql = psqlBest(name, probe.lastQuery(), {Sql::containsPattern(typed)});
        report(QStringLiteral("PostgreSQL recipient filter %1 '%2' (%3 of 100,000 rows)")
                   .arg(column, typed)
                   .arg(rows),
               program, psql);
    }
    const double history = best(programRun([](QSqlQuery& query) {
        QString e;
        return HistoryQuery::runFullList(query, &e);
    }));
    const HistoryQuery::Statement full = HistoryQuery::fullListStatement();
    report(QStringLiteral("PostgreSQL history list of %1 rows").arg(grid.rows()), history,
           psqlBest(name, full.sql, full.values));

    Database::close();
    QSqlDatabase::removeDatabase(QStringLiteral("SharedConnection"));
    admin(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    return 0;
}
