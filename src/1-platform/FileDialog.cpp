/*
 * Packs the caller's wishes into a request and lets the installed backend ask for the file name;
 * the open and save calls differ only in the Kind they set. The backend is not owned here and must
 * stay alive while installed.
 */
#include "1-platform/FileDialog.h"

namespace {
FileDialogBackend* fileDialogBackend = nullptr;

QString ask(QObject* parent, const FileDialogRequest& request)
{
    // With no backend nothing is shown and the caller gets an empty name.
    return fileDialogBackend ? fileDialogBackend->ask(parent, request) : QString();
}
} // namespace

QString FileDialog::getSaveFileName(QObject* parent, const QString& caption,
                                    const QString& directory, const QString& filter)
{
    return ask(parent, {FileDialogRequest::Kind::Save, caption, directory, filter});
}

QString FileDialog::getOpenFileName(QObject* parent, const QString& caption,
                                    const QString& directory, const QString& filter)
{
    return ask(parent, {FileDialogRequest::Kind::Open, caption, directory, filter});
}

void FileDialog::setBackend(FileDialogBackend* backend)
{
    fileDialogBackend = backend;
}
