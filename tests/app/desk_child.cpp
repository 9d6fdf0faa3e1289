// A second desk: another program process on the same shared database. It
// opens the database the program folder's settings.ini names, runs one
// command and prints its result.
//   desk_child <program folder> save <login name> <recipient name>
//   desk_child <program folder> add <name> <organisation>
//   desk_child <program folder> lookup <typed text>       prints the number of matches
//   desk_child <program folder> set-address <FID> <address>
//   desk_child <program folder> delete <FID>
//   desk_child <program folder> try-print-lock   exits 0 when the batch queue is free to print
//   desk_child <program folder> serve      stays open and runs one command per line of its
//                                           input, answering one line each:
//       add <name> <organisation> | queue-all | hold-print-lock | release-print-lock
#include "1-platform/AppPaths.h"
#include "2-db/ConnectionKeeper.h"
#include "2-db/Database.h"
#include "2-db/DeskExclusiveWork.h"
#include "3-components/SearchMemory.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientStore.h"
#include "6-envelope/EnvelopeSaver.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <memory>

namespace {
// An open desk: its answers are what an operator would read.
int serve(QTextStream& out)
{
    QTextStream in(stdin);
    std::unique_ptr<DeskExclusiveWork> printing;
    ConnectionKeeper::setNotice(
        [&out](const QString& text) { out << "notice: " << text.section('\n', 0, 0) << Qt::endl; });
    out << "ready" << Qt::endl;
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        QString error;
        bool ok = false;
        if (words[0] == "add" && words.size() == 3) {
            Recipient r;
            r.name = words[1];
            r.organisation = words[2];
            r.address = "某地";
            Recipient stored;
            ok = RecipientStore::insert(r, &stored, &error);
        } else if (words[0] == "queue-all") {
            QList<int> fids;
            QSqlQuery q(Database::SharedConnection());
            ok = q.exec("SELECT FID FROM Qel_ZuziZozoClientList ORDER BY FID");
            while (q.next())
                fids << q.value(0).toInt();
            BatchQueue::Added added;
            ok = ok && BatchQueue::addRecipients(fids, &added, &error);
        } else if (words[0] == "hold-print-lock") {
            printing = std::make_unique<DeskExclusiveWork>(DeskExclusiveWork::BatchPrinting);
            ok = printing->acquired();
        } else if (words[0] == "quit") {
            return 0;
        }
        out << (ok ? QStringLiteral("ok") : QStringLiteral("failed: ") + error) << Qt::endl;
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SearchMemory searchMemory;
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 3)
        return 2;
    AppPaths::setAppFolder(args[1]);
    QString error;
    if (!Database::OpenDatabase(&error)) {
        out << "open failed: " << error << Qt::endl;
        return 1;
    }
    const QString command = args[2];
    if (command == "serve")
        return serve(out);
    if (command == "try-print-lock")
        return DeskExclusiveWork(DeskExclusiveWork::BatchPrinting).acquired() ? 0 : 1;
    if (command == "save" && args.size() == 5) {
        // As the login window does: this desk's mark cleared, then this login's.
        OperatorAccounts::clearLoggedInMarks(&error);
        const LoginCheck::Result login = LoginCheck::attempt(args[3], QString());
        if (login.outcome != LoginCheck::Outcome::Accepted)
            return 1;
        CommonVar::CurrentOperator() = {login.account.FID, login.account.FLoginName,
                                        login.account.FUserName, true};
        EnvelopeFields f;
        QSqlQuery q(Database::SharedConnection());
        q.exec("SELECT FPostTemplateName FROM Qel_ZuziZozoList ORDER BY FPostID");
        q.next();
        f.postType = q.value(0).toString();
        f.clientName = args[4];
        f.clientAdd = "某地";
        const EnvelopeSaver::Outcome saved = EnvelopeSaver::save(f);
        out << saved.message.text << Qt::endl;
        return saved.saved ? 0 : 1;
    }
    if (command == "add" && args.size() == 5) {
        Recipient r;
        r.name = args[3];
        r.organisation = args[4];
        r.address = "某地";
        Recipient stored;
        return RecipientStore::insert(r, &stored, &error) ? 0 : 1;
    }
    if (command == "lookup") {
        QList<RecipientLookup::Match> found;
        if (!RecipientLookup::searchRecipients(args[3], &found, &error))
            return 1;
        out << found.size() << Qt::endl;
        return 0;
    }
    if (command == "set-address" && args.size() == 5) {
        Recipient current;
        bool exists = false;
        if (!RecipientStore::read(args[3], &current, &exists, &error) || !exists)
            return 1;
        Recipient changed = current;
        changed.address = args[4];
        RecipientStore::UpdateOutcome outcome;
        Recipient now;
        return RecipientStore::updateUnchanged(changed, current, &outcome, &now, &error) &&
                       outcome == RecipientStore::UpdateOutcome::Saved
                   ? 0
                   : 1;
    }
    if (command == "delete") {
        QSqlQuery q(Database::SharedConnection());
        q.prepare("DELETE FROM Qel_ZuziZozoClientList WHERE FID = ?");
        q.addBindValue(args[3].toInt());
        return q.exec() && q.numRowsAffected() == 1 ? 0 : 1;
    }
    return 2;
}
