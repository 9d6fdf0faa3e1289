// After a server restart, how long a desk's next action (saving a
// recipient) takes from the moment the server accepts connections again:
// the keeper notices the lost connection, reconnects and runs the action.
// Beside it the same action on a connection that was never lost. Runs a
// private cluster of its own (it is stopped and started):
//   build/bench/server_restart
#include "2-db/Database.h"
#include "6-addressbook/RecipientStore.h"
#include "BenchReport.h"
#include "support/TestAppFolder.h"
#include "support/TlsCluster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace {
double saveMs(int n)
{
    Recipient r;
    r.name = QStringLiteral("收信人%1").arg(n);
    r.address = QStringLiteral("某地");
    Recipient stored;
    QString error;
    QElapsedTimer t;
    t.start();
    if (!RecipientStore::insert(r, &stored, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TlsCluster cluster;
    QString why;
    if (!cluster.start(&why) || !cluster.addLoginRole(QStringLiteral("clerk")) ||
        !cluster.superuser(QStringLiteral("CREATE DATABASE bench OWNER clerk"))) {
        std::fprintf(stderr, "no cluster: %s\n", qPrintable(why));
        return 1;
    }
    TestAppFolder folder(false);
    DatabaseChoice c = cluster.address(QStringLiteral("bench"), QStringLiteral("clerk"));
    c.sslmode = QStringLiteral("require");
    writeDatabaseSettings(c);
    QString error;
    if (!Database::OpenDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QList<double> afterRestart, steady;
    for (int i = 0; i < 5; ++i) {
        steady << saveMs(1000 + i);
        cluster.stop();
        cluster.startAgain(); // returns once the server accepts connections
        afterRestart << saveMs(i);
    }
    std::sort(afterRestart.begin(), afterRestart.end());
    std::sort(steady.begin(), steady.end());
    const double median = afterRestart.at(afterRestart.size() / 2);
    const double base = steady.at(steady.size() / 2);
    std::printf("after restart: median %.1f ms, best %.1f ms; never lost: median %.1f ms\n", median,
                afterRestart.first(), base);
    BenchReport::line(QStringLiteral("next action after a server restart (TLS, median of 5)"),
                      QStringLiteral("≤ 2000 ms"),
                      QStringLiteral("%1 ms (min %2, max %3)")
                          .arg(median, 0, 'f', 1)
                          .arg(afterRestart.first(), 0, 'f', 1)
                          .arg(afterRestart.last(), 0, 'f', 1),
                      QStringLiteral("%1× a save never cut").arg(median / base, 0, 'f', 1),
                      median >= 0 && median <= 2000);
    return 0;
}
