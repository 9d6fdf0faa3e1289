/*
 * Leads the operator from drive to folder to file and replaces the database with the file picked.
 * A click in the file list puts the full path into the text box, and restore works from that text,
 * not from the list's selection. Folder moves reach the file list through pathChanged; moves made
 * by code have to be passed on by hand.
 */
#include "maintenance/ui/FrmFindBackFile.h"

#include "widgets/WindowLook.h"
#include "db/DatabaseLocks.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ui/FolderBrowser.h"
#include "maintenance/ui/MaintenanceMessages.h"
#include "platform/AppPaths.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmFindBackFile::FrmFindBackFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindBackFile"));
    setWindowTitle(QStringLiteral("数据恢复"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* label = new QLabel(QStringLiteral("数据恢复文件名："), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    // Read-only, so the operator cannot type a path: it comes from a click in the file list, which
    // shows *.mdb files.
    m_text1->setReadOnly(true);
    m_drive1 = new DriveList(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_dir1 = new FolderList(this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    m_file1 = new FileList(QStringLiteral("*.mdb"), this);
    m_file1->setObjectName(QStringLiteral("File1"));
    const auto [ok, cancel] = FolderBrowser::okCancelButtons(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_text1, 1, 0, 1, 2);
    grid->addWidget(m_drive1, 2, 0);
    grid->addWidget(m_dir1, 3, 0);
    grid->addWidget(m_file1, 2, 1, 2, 1);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    resize(520, 380);

    ApplyWindowLook(this, new CaptionSkin(this));

    // Without a backup folder yet, the program folder is shown.
    const QString start = QFileInfo(AppPaths::backupFolder()).isDir() ? AppPaths::backupFolder()
                                                                      : AppPaths::appFolder();
    m_drive1->selectDriveOf(AppPaths::appFolder());
    m_dir1->setPath(start);
    // The setPath above emits no signal, so the file list is filled here from the folder list's
    // cleaned path.
    m_file1->setPath(m_dir1->path());

    // A drive change is silent too. When the drive cannot be opened, both lists stay on the
    // previous folder.
    connect(m_drive1, &QComboBox::textActivated, this, [this](const QString& drive) {
        if (FolderBrowser::openDrive(this, m_dir1, drive))
            m_file1->setPath(m_dir1->path());
    });
    // Changing the folder does not touch the text box: the file clicked last remains the one to
    // restore.
    connect(m_dir1, &FolderList::pathChanged, m_file1, &FileList::setPath);
    connect(m_file1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_text1->setText(QDir::toNativeSeparators(QDir(m_file1->path()).filePath(item->text())));
        m_text1->setFocus();
    });
    connect(ok, &QPushButton::clicked, this, &FrmFindBackFile::restore);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FrmFindBackFile::restore()
{
    const QString name = m_text1->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请先选择要恢复的文件再进行此操作！"));
        return;
    }
    // Held until the function returns, so it covers the whole replacement. A refused lock leaves
    // the database untouched.
    DatabaseLocks::MaintenanceRunning lock;
    if (!lock.acquire(MaintenanceMessages::askToClear(this))) {
        MessageBox::information(this, MaintenanceMessages::programRunning());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto result = DatabaseMaintenance::restore(QDir::fromNativeSeparators(name));
    // Restored first, so that neither message appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (result.restored)
        MessageBox::information(this, QStringLiteral("数据恢复成功!"));
    else
        MessageBox::error(this, result.error);
}

// Forgets the chosen file, so a window shown again after closing needs a new choice before it
// restores anything. The cancel button arrives here as well, through close().
void FrmFindBackFile::closeEvent(QCloseEvent* event)
{
    m_text1->clear();
    QDialog::closeEvent(event);
}
