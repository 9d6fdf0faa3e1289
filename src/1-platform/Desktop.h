#pragma once

#include <QString>
#include <QStringList>

// Opening a web address in the default browser and starting outside programs
// (the help viewer) go through here, so tests can see what would have run.
class DesktopBackend
{
public:
    virtual ~DesktopBackend() = default;
    virtual bool openUrl(const QString& url) = 0;
    // Starts program as a separate process with the given arguments, never
    // through a shell.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class Desktop
{
public:
    static bool openUrl(const QString& url);
    static bool startDetached(const QString& program, const QStringList& arguments);
    static void setBackend(DesktopBackend* backend);
};
