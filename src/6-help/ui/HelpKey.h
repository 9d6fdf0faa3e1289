#pragma once

#include <QObject>

// F1 anywhere in the program opens the help topic of the window in front.
class HelpKey : public QObject
{
    Q_OBJECT
public:
    // Installs one handler on the application (it lives as long as it does).
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
