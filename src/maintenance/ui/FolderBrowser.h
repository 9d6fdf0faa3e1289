#pragma once

#include <QComboBox>
#include <QListWidget>

class QPushButton;

// The drive, folder and file lists of the backup and restore windows. On
// systems without drive letters the drives are the mounted volumes.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    // Selects the volume that holds path.
    void selectDriveOf(const QString& path);
    QString drive() const;
};

class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return m_path; }
    // Shows the subfolders of path; false (and nothing changes) when it cannot
    // be read.
    bool setPath(const QString& path);

Q_SIGNALS:
    void pathChanged(const QString& path);

private:
    QString m_path;
};

class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(const QString& pattern, QWidget* parent = nullptr);
    void setPath(const QString& path);
    QString path() const { return m_path; }

private:
    QString m_pattern;
    QString m_path;
};

// The backup and restore windows' shared pieces.
namespace FolderBrowser {
// "确  定" (Command1, the default button) and "取  消" (Command2) in the standard grey.
std::pair<QPushButton*, QPushButton*> okCancelButtons(QWidget* window);
// Points the folder list at a chosen drive; a drive that is not ready is
// reported (caption "错误") and false returned.
bool openDrive(QWidget* window, FolderList* folders, const QString& drive);
} // namespace FolderBrowser
