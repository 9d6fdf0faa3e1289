// The first touch of a search, in a fresh process, beside the same search
// once its columns are in memory (warm): the envelope form's Enter (the
// first matches, up to the chooser's 500) and the address list's first
// filter keystroke (the first screen, 200 rows), on a large address book.
// Each figure is the median of several fresh processes, with min and max;
// the baseline is sqlite3 doing the same work (the program's statement: the
// contains-index's candidates, the LIKE, the LIMIT; the process's start
// included).
//   first_touch DATABASE [RUNS]
// Targets: 50 ms for the first Enter and the first keystroke.
#include "2-db/Database.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "BaselineSql.h"
#include "BenchReport.h"
#include "SampleNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// What one fresh process measures: its first search, then the same once the
// columns are read.
int child(const QString& database, const QString& what, const QString& text)
{
    QString error;
    if (!Database::open(database, &error)) {
        std::printf("cannot open: %s\n", qPrintable(error));
        return 1;
    }
    const auto search = [&]() {
        QList<int> fids;
        QElapsedTimer t;
        t.start();
        bool complete = true;
        const bool ok =
            what == QLatin1String("enter")
                ? RecipientLookup::findRecipients(text, &fids, &complete, &error)
                : RecipientListQuery::firstFilteredFids(QStringLiteral("FClientName"), text, 200,
                                                        &fids, &complete, &error);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!ok)
            std::printf("failed: %s\n", qPrintable(error));
        return std::pair<double, qsizetype>(ms, fids.size());
    };
    const auto first = search();
    RecipientTextIndex::waitForBackgroundRead();
    const auto warm = search();
    std::printf("TIMES %.3f %.3f %lld\n", first.first, warm.first, (long long)first.second);
    return 0;
}

using BenchReport::Spread;

double sqliteMs(const QString& database, const QString& sql)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), database, sql});
    p.waitForFinished(120000);
    return p.exitCode() == 0 ? t.nsecsElapsed() / 1e6 : -1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args.at(1) == QLatin1String("--child"))
        return child(args.at(2), args.at(3), args.at(4));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: first_touch DATABASE [RUNS]\n");
        return 2;
    }
    const QString database = args.at(1);
    const int runs = args.size() > 2 ? args.at(2).toInt() : 5;
    // An organisation's letters from the middle of the book, and a name.
    const QString letters = GetPYCode(SampleNames::organisation(500000)).toLower();
    const QString name = SampleNames::personName(700000);
    // The baseline runs the program's own statement: candidates from the
    // contains-index (three characters or more), the LIKE kept, one screen.
    const auto statement = BaselineSql::firstMatches;
    const QStringList enterColumns{
        QStringLiteral("FClientName"),    QStringLiteral("FClientCorpName"),
        QStringLiteral("FClientNameZJF"), QStringLiteral("FClientNameAltZJF"),
        QStringLiteral("FClientCorpZJF"), QStringLiteral("FClientCorpAltZJF")};
    const QStringList nameColumn{QStringLiteral("FClientName")};
    const struct
    {
        QString what, text, figure, sql;
    } cases[] = {
        {QStringLiteral("enter"), letters, QStringLiteral("Enter (%1)").arg(letters),
         statement(enterColumns, letters, 500)},
        {QStringLiteral("filter"), name, QStringLiteral("filter keystroke (%1)").arg(name),
         statement(nameColumn, name, 200)},
    };
    for (const auto& c : cases) {
        Spread first, warm, baseline;
        long long found = 0;
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), database, c.what, c.text});
            p.waitForFinished(300000);
            const QStringList parts = QString::fromUtf8(p.readAllStandardOutput())
                                          .section(QStringLiteral("TIMES "), 1)
                                          .split(QLatin1Char(' '));
            if (parts.size() >= 3) {
                first.values.push_back(parts.at(0).toDouble());
                warm.values.push_back(parts.at(1).toDouble());
                found = parts.at(2).trimmed().toLongLong();
            }
            const double s = sqliteMs(database, c.sql);
            if (s >= 0)
                baseline.values.push_back(s);
        }
        std::printf("%s: %lld matches shown; first %s; warm %s; sqlite3 %s\n", qPrintable(c.figure),
                    found, qPrintable(first.text()), qPrintable(warm.text()),
                    qPrintable(baseline.text()));
        BenchReport::line(QStringLiteral("%1 first, fresh process").arg(c.figure),
                          QStringLiteral("≤ 50 ms"), first.text(),
                          QStringLiteral("sqlite3 %1").arg(baseline.text()),
                          !first.values.empty() && first.median() <= 50);
        BenchReport::line(QStringLiteral("%1 warm").arg(c.figure), QStringLiteral("≤ 50 ms"),
                          warm.text(), QString(), !warm.values.empty() && warm.median() <= 50);
    }
    return 0;
}
