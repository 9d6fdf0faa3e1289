// Child process of the crash tests: writes to the database of a program
// folder through the program's own code, over and over, until it is killed.
// After each commit it prints "C <tag>" so the parent knows which rows must
// survive the kill.
//
//   crash_writer <program folder> save|add|batchcopy|compact|backup|restore
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "3-components/SearchMemory.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/Recipient.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientStore.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-maintenance/DatabaseMaintenance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>

namespace {
// The flush matters because stdout into a pipe is buffered: without it a kill would take the tags
// of rows that are already committed, and the parent would never look for them.
void committed(const QString& tag)
{
    std::printf("C %s\n", tag.toUtf8().constData());
    std::fflush(stdout);
}

// Just the name and the address built from it vary between rounds, so the tag passed as the name
// is what the parent searches for.
Recipient recipient(const QString& name)
{
    Recipient r;
    r.name = name;
    r.address = QStringLiteral("北京市东城区测试路 %1 号").arg(name);
    r.organisation = QStringLiteral("测试单位");
    r.postalCode = QStringLiteral("100010");
    return r;
}

bool addRecipient(const QString& name)
{
    Recipient stored;
    QString error;
    return RecipientStore::insert(recipient(name), &stored, &error);
}

bool saveEnvelope(const QString& name)
{
    EnvelopeFields f;
    f.postType = QStringLiteral("DL号信封");
    f.clientName = name;
    f.clientAdd = QStringLiteral("上海市测试路 1 号");
    f.clientCode = QStringLiteral("200000");
    return EnvelopeSaver::save(f).saved;
}

// The 300 rows share one tag, so a round reports one line for the lot; the size gives a kill time
// to land inside the copy.
bool batchCopy(const QString& tag)
{
    QList<QStringList> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(recipient(tag).gridTexts());
    QString error;
    return RecipientListQuery::copyToMorvastel(rows, &error);
}

// Fills and empties the table so that the compaction has freed space to work on. The tagged row
// goes in last, so a reported tag means the compaction before it had succeeded.
bool compactOnce(const QString& tag)
{
    QSqlQuery q(Database::SharedConnection());
    // One transaction around the 200 inserts makes them a single commit instead of 200.
    Database::SharedConnection().transaction();
    for (int i = 0; i < 200; ++i)
        q.exec(QStringLiteral("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) "
                              "VALUES ('filler', '%1')")
                   .arg(QString(400, QLatin1Char('x'))));
    Database::SharedConnection().commit();
    q.exec(QStringLiteral("DELETE FROM Qel_ZuziZozoClientList WHERE FClientName = 'filler'"));
    QString error;
    return DatabaseMaintenance::compact(&error) && addRecipient(tag);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SearchMemory searchMemory;
    if (argc < 3)
        return 2;
    AppPaths::setAppFolder(QString::fromLocal8Bit(argv[1]));
    const QString operation = QString::fromLatin1(argv[2]);
    QString error;
    if (!Database::open(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "open: %s\n", error.toUtf8().constData());
        return 3;
    }
    // No login runs in this process, so the operator is put in place by hand before the first
    // write.
    CommonVar::CurrentOperator() = {1, QStringLiteral("Admin"), QStringLiteral("系统管理员"),
                                    false};
    // The parent starts its random wait on this line, so the kill falls among the writes and not
    // into the opening of the database.
    std::printf("ready\n");
    std::fflush(stdout);

    const QString backupFile = AppPaths::backupFolder() + QStringLiteral("crash.mdb");
    for (int n = 0;; ++n) {
        // The process id keeps tags of successive children apart, as the parent looks for those of
        // earlier rounds too. Round 0 of "add" in process 4711 gives "add-4711-0".
        const QString tag = QStringLiteral("%1-%2-%3")
                                .arg(operation)
                                .arg(QCoreApplication::applicationPid())
                                .arg(n);
        // An unknown operation matches no branch, leaves this false and ends the process with code
        // 4 in the first round.
        bool ok = false;
        if (operation == QLatin1String("save"))
            ok = saveEnvelope(tag);
        else if (operation == QLatin1String("add"))
            ok = addRecipient(tag);
        else if (operation == QLatin1String("batchcopy"))
            ok = batchCopy(tag);
        else if (operation == QLatin1String("compact"))
            ok = compactOnce(tag);
        else if (operation == QLatin1String("backup"))
            ok = addRecipient(tag) && DatabaseMaintenance::backup(backupFile, &error);
        else if (operation == QLatin1String("restore")) {
            // Round 0 takes b.mdb, round 1 a.mdb and so on, so successive restores switch between
            // two different contents.
            const QString source = AppPaths::backupFolder() +
                                   (n % 2 ? QStringLiteral("a.mdb") : QStringLiteral("b.mdb"));
            const auto result = DatabaseMaintenance::restore(source);
            ok = result.restored;
            if (!ok)
                error = result.error;
            // Safety copies would fill the folder over many rounds.
            QFile::remove(result.safetyCopy);
        }
        if (!ok) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(operation),
                         error.toUtf8().constData());
            return 4;
        }
        // A restore replaces the rows and adds none with the tag, so there is nothing to report;
        // the parent compares row counts instead.
        if (operation != QLatin1String("restore"))
            committed(tag);
    }
}
