/*
 * Proposes a dated file name, lets the operator pick another place and copies the database there.
 * The text box alone decides the target; the lists merely feed it. Activating a folder rewrites
 * the text, while choosing a drive moves the folder list and leaves the text as it was, because
 * openDrive emits no pathChanged.
 */
#include "maintenance/ui/FrmBackUp.h"

#include "widgets/WindowLook.h"
#include "db/Database.h"
#include "db/DatabaseLocks.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ui/FolderBrowser.h"
#include "maintenance/ui/MaintenanceMessages.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmBackUp::FrmBackUp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBackUp"));
    setWindowTitle(QStringLiteral("数据备份"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* label = new QLabel(QStringLiteral("数据备份文件名："), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_drive1 = new DriveList(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_dir1 = new FolderList(this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    const auto [ok, cancel] = FolderBrowser::okCancelButtons(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_text1, 1, 0, 1, 2);
    grid->addWidget(m_drive1, 2, 0, 1, 2);
    grid->addWidget(m_dir1, 3, 0, 1, 2);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    resize(420, 360);

    ApplyWindowLook(this, new CaptionSkin(this));

    // Must come before setPath below, which refuses a folder that does not exist and would leave
    // the list empty.
    Database::makePrivateFolder(AppPaths::backupFolder());
    m_drive1->selectDriveOf(AppPaths::appFolder());
    m_dir1->setPath(AppPaths::backupFolder());
    m_text1->setText(QDir::toNativeSeparators(
        DatabaseMaintenance::defaultBackupName(Clock::today())));

    connect(m_drive1, &QComboBox::textActivated, this,
            [this](const QString& drive) { FolderBrowser::openDrive(this, m_dir1, drive); });
    // Replaces the whole text, file name included, and puts the cursor at the end so that a name
    // can be typed. "/home/ann" becomes "/home/ann/"; a root such as "/" already ends in a slash
    // and gets no second one.
    connect(m_dir1, &FolderList::pathChanged, this, [this](const QString& path) {
        m_text1->setText(QDir::toNativeSeparators(path.endsWith('/') ? path : path + '/'));
        m_text1->setFocus();
        m_text1->end(false);
    });
    connect(ok, &QPushButton::clicked, this, &FrmBackUp::backUp);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FrmBackUp::backUp()
{
    const QString name = DatabaseMaintenance::normaliseBackupName(m_text1->text());
    if (name.isEmpty()) {
        MessageBox::information(this, QStringLiteral("备份文件名不能为空！"));
        return;
    }
    // Declared at function level so that it outlives the copy. Without the lock nothing is
    // written.
    DatabaseLocks::MaintenanceRunning lock;
    if (!lock.acquire(MaintenanceMessages::askToClear(this))) {
        MessageBox::information(this, MaintenanceMessages::programRunning());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets waiting events run, so the window can repaint before the copy blocks the event loop.
    QApplication::processEvents();
    QString error;
    const bool ok = DatabaseMaintenance::backup(QDir::fromNativeSeparators(name), &error);
    // Taken back before the message boxes, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (ok)
        MessageBox::information(this, QStringLiteral("数据备份完成！"));
    else
        MessageBox::error(this, QStringLiteral("备份出错") + error);
}
