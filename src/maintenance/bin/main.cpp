// The maintenance program: backup, restore and compaction of the envelope
// printer's database, found where the program keeps it.
#include "maintenance/ui/FrmBeiFen.h"
#include "platform/AppPaths.h"
#include "platform/FontSubstitutes.h"
#include "platform/ui/QtBackends.h"
#include "widgets/ProgramPictures.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("envelope-maintenance"));
    QApplication::setApplicationDisplayName(QStringLiteral("数据维护"));
    QApplication::setWindowIcon(ProgramPictures::programIcon());
    FontSubstitutes::install();
    QtBackends::install();
    AppPaths::locateData(QCoreApplication::applicationDirPath());

    FrmBeiFen window;
    window.show();
    return app.exec();
}
