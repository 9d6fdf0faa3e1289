// Database::makePrivateFile and makePrivateFolder: the address book and the
// accounts are for their owner only.
#include "2-db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Database {

void makePrivateFile(const QString& path)
{
    // A symbolic link is never followed: its target is not ours to change.
    if (QFileInfo(path).isSymLink())
        return;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool makePrivateFolder(const QString& path)
{
    // Only a folder the program creates is made private: a folder the
    // operator chose (or /tmp) keeps its permissions.
    const bool existed = QFileInfo(path).isDir() || QFileInfo(path).isSymLink();
    if (!QDir().mkpath(path))
        return false;
    if (!existed)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    return true;
}

} // namespace Database
