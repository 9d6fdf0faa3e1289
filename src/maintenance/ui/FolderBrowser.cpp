/*
 * Fills the drive, folder and file lists straight from the file system and supplies the button
 * pair and drive check shared by their windows. The lists do not know each other. A folder list
 * announces a move through pathChanged when a row is activated, but a direct setPath is silent, so
 * the code that calls it must bring the other widgets up to date itself.
 */
#include "maintenance/ui/FolderBrowser.h"

#include "widgets/WindowLook.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStorageInfo>

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    roots.removeDuplicates();
    roots.sort();
    addItems(roots);
}

void DriveList::selectDriveOf(const QString& path)
{
    // A path on no known volume gives an empty root: nothing is added, index stays -1 and the box
    // shows no selection.
    const QString root = QStorageInfo(path).rootPath();
    int index = findText(root);
    if (index < 0 && !root.isEmpty()) {
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

QString DriveList::drive() const
{
    return currentText();
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The visible text is indented or "..", so the target is read from the item's data. The
        // item must not be used after setPath, whose clear() deletes it.
        const QString name = item->data(Qt::UserRole).toString();
        if (setPath(name))
            Q_EMIT pathChanged(m_path);
    });
}

bool FolderList::setPath(const QString& path)
{
    const QDir dir(path);
    if (!dir.exists() || !QFileInfo(path).isReadable())
        return false;
    m_path = QDir::cleanPath(dir.absolutePath());
    clear();
    auto add = [this](const QString& text, const QString& target) {
        auto* item = new QListWidgetItem(text, this);
        item->setData(Qt::UserRole, target);
    };
    add(QDir::toNativeSeparators(m_path), m_path);
    // In "/home/ann" the ".." row leads to "/home"; a root has no parent and gets no such row.
    if (!dir.isRoot())
        add(QStringLiteral(".."), QDir::cleanPath(m_path + QStringLiteral("/..")));
    const auto subfolders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : subfolders)
        add(QStringLiteral("  ") + info.fileName(), info.absoluteFilePath());
    setCurrentRow(0);
    return true;
}

FileList::FileList(const QString& pattern, QWidget* parent) : QListWidget(parent), m_pattern(pattern)
{
}

void FileList::setPath(const QString& path)
{
    m_path = path;
    clear();
    const QDir dir(path);
    // Hidden and system files are listed too.
    addItems(dir.entryList({m_pattern}, QDir::Files | QDir::Hidden | QDir::System,
                           QDir::Name | QDir::IgnoreCase));
}

std::pair<QPushButton*, QPushButton*> FolderBrowser::okCancelButtons(QWidget* window)
{
    auto* ok = new QPushButton(QStringLiteral("确  定"), window);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取  消"), window);
    cancel->setObjectName(QStringLiteral("Command2"));
    PaintStandardGrey(ok);
    PaintStandardGrey(cancel);
    return {ok, cancel};
}

bool FolderBrowser::openDrive(QWidget* window, FolderList* folders, const QString& drive)
{
    // On failure setPath has changed nothing, so the list still shows the previous folder.
    if (folders->setPath(drive))
        return true;
    MessageBox::error(window, QStringLiteral("驱动器“%1”没有准备好。").arg(drive),
                      QStringLiteral("错误"));
    return false;
}
