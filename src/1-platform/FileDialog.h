#pragma once

#include <QString>

class QObject;

// Save/open file dialogs behind one seam, so tests can answer them.
struct FileDialogRequest
{
    enum class Kind
    {
        Save,
        Open
    };
    Kind kind = Kind::Save;
    QString caption;
    QString directory;
    QString filter;
};

class FileDialogBackend
{
public:
    virtual ~FileDialogBackend() = default;
    // Empty text when the operator cancels.
    virtual QString ask(QObject* parent, const FileDialogRequest& request) = 0;
};

class FileDialog
{
public:
    static QString getSaveFileName(QObject* parent, const QString& caption,
                                   const QString& directory, const QString& filter);
    static QString getOpenFileName(QObject* parent, const QString& caption,
                                   const QString& directory, const QString& filter);
    static void setBackend(FileDialogBackend* backend);
};
