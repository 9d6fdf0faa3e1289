/*
 * Sends each request to the installed backend, or to systemDesktop while none is set, so the calls
 * work without setup and setBackend(nullptr) brings the real desktop back. An installed backend is
 * not deleted here and must outlive its use.
 */
#include "1-platform/Desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {
class SystemDesktop : public DesktopBackend
{
public:
    bool openUrl(const QString& url) override
    {
        return QDesktopServices::openUrl(QUrl::fromUserInput(url));
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        // True means that the process started, not that it succeeded. Arguments travel as a list,
        // so spaces in them need no quoting.
        return QProcess::startDetached(program, arguments);
    }
};

SystemDesktop systemDesktop;
DesktopBackend* desktopBackend = nullptr;
} // namespace

bool Desktop::openUrl(const QString& url)
{
    return (desktopBackend ? desktopBackend : &systemDesktop)->openUrl(url);
}

bool Desktop::startDetached(const QString& program, const QStringList& arguments)
{
    return (desktopBackend ? desktopBackend : &systemDesktop)->startDetached(program, arguments);
}

void Desktop::setBackend(DesktopBackend* backend)
{
    desktopBackend = backend;
}
