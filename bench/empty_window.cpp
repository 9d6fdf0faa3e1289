// The baseline of the start-up benchmark: an empty Qt Widgets program showing
// one window.
#include "7-app/ui/FirstWindowReporter.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstWindowReporter::installIfRequested();
    QWidget window;
    window.resize(400, 300);
    window.show();
    return app.exec();
}
