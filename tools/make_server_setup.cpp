// Writes the administrator's set-up script of a shared database
// (docs/server-setup.sql) from the program's own statements.
#include "2-db/ServerSetupScript.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_server_setup FILE" << Qt::endl;
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(ServerSetupScript::text().toUtf8());
    return file.commit() ? 0 : 1;
}
