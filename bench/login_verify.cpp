// Times a login against an account whose password is stored as a hash: the
// lookup by login code, the password verification and the logged-in mark.
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/PasswordVerifier.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Sets up a database in a temporary folder, stores a hashed password for one account and times
// logins against it. Hashing is timed once on its own, then LoginCheck::attempt runs five times
// with the same password and the mean is reported against 500 ms. A refused login ends the run
// with 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Has to come before databaseFile() is asked for, so that the path lies in the temporary
    // folder.
    AppPaths::setAppFolder(dir.path());
    QString error;
    if (!Database::open(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "cannot open database: %s\n", qPrintable(error));
        return 1;
    }
    const QString password = QStringLiteral("办公室-Password-2024");
    QElapsedTimer timer;
    timer.start();
    const QString hash = PasswordVerifier::HashPassword(password);
    const double hashSeconds = timer.nsecsElapsed() / 1e9;
    QSqlQuery q(Database::SharedConnection());
    // Row 1 has to be the account the loop logs in as, Admin, or the attempts are refused.
    Sql::exec(q, "UPDATE Qel_ZuziZozoLoginUsers SET FLoginPwd = ? WHERE FID = 1", {hash});

    constexpr int kRuns = 5;
    double best = 1e9, worst = 0, total = 0;
    for (int i = 0; i < kRuns; ++i) {
        timer.restart();
        const auto result = LoginCheck::attempt(QStringLiteral("Admin"), password);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (result.outcome != LoginCheck::Outcome::Accepted) {
            std::fprintf(stderr, "login was refused\n");
            return 1;
        }
        best = std::min(best, seconds);
        worst = std::max(worst, seconds);
        total += seconds;
    }
    std::printf("hash (set password):      %.3f s\n", hashSeconds);
    std::printf("login with hashed password over %d runs: best %.3f s, mean %.3f s, "
                "worst %.3f s (target <= 0.5 s)\n",
                kRuns, best, total / kRuns, worst);
    // Seconds become milliseconds here: a mean of 0.3 s is held against 500 as 300.
    BenchReport::timeAtMost(QStringLiteral("login with a hashed password (mean)"),
                            total / kRuns * 1000, 500);
    Database::close();
    return 0;
}
