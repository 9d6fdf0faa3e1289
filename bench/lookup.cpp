// Prints the recipients that Enter in the envelope form's organisation list
// finds for a typed text, one name per line, in the order the chooser lists
// them: names, organisations and mnemonic codes, the
// stored ones and those by the characters' readings.
//   lookup DATABASE TEXT
#include "6-addressbook/RecipientLookup.h"
#include "BenchDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        out << "usage: lookup DATABASE TEXT\n";
        return 2;
    }
    if (!BenchDatabase::open(QFileInfo(args[0]), out))
        return 1;
    QString error;
    QElapsedTimer timer;
    timer.start();
    QList<int> fids;
    QList<RecipientLookup::Match> found;
    if (!RecipientLookup::findRecipients(args[1], &fids, &error) ||
        !RecipientLookup::readMatches(fids, &found, &error)) {
        out << "look-up failed: " << error << '\n';
        return 1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    for (const RecipientLookup::Match& m : std::as_const(found))
        out << m.name << '\n';
    out.flush();
    QTextStream(stderr) << found.size() << " found in " << ms << " ms (columns read included)\n";
    return 0;
}
