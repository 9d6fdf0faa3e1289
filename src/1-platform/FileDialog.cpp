#include "1-platform/FileDialog.h"

namespace {
FileDialogBackend* current = nullptr;

QString ask(QObject* parent, const FileDialogRequest& request)
{
    return current ? current->ask(parent, request) : QString();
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
    current = backend;
}
