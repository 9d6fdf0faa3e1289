/*
 * Proposes a backup name made from today's date, lets the operator edit it or browse for another,
 * and writes the backup. The line edit holds the only state: the constructor fills it, chooseFile
 * overwrites it and backUp reads it. Its text has native separators, which are converted before
 * the path reaches the file dialog or the backup itself. The window closes only after a success,
 * so a failed attempt leaves the name for another try.
 */
#include "6-maintenance/ui/FrmBackUp.h"

#include "1-platform/AppPaths.h"
#include "1-platform/Clock.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "2-db/DatabaseLocks.h"
#include "4-widgets/WindowLook.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "6-maintenance/ui/BackupFileChooser.h"
#include "6-maintenance/ui/MaintenanceMessages.h"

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

    const auto [fileName, browse, ok, cancel] =
        BackupFileChooser::layOutFileRow(this, QStringLiteral("数据备份文件名："));
    m_text1 = fileName;

    ApplyWindowLook(this, new CaptionSkin(this));

    Database::makePrivateFolder(AppPaths::backupFolder());
    m_text1->setText(
        QDir::toNativeSeparators(DatabaseMaintenance::defaultBackupName(Clock::today())));

    connect(browse, &QPushButton::clicked, this, &FrmBackUp::chooseFile);
    connect(ok, &QPushButton::clicked, this, &FrmBackUp::backUp);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FrmBackUp::chooseFile()
{
    const QString chosen = BackupFileChooser::askBackupFile(
        this, QDir::fromNativeSeparators(m_text1->text().trimmed()));
    if (chosen.isEmpty())
        return; // cancelled: the name stays as it was
    m_text1->setText(chosen);
    m_text1->setFocus();
}

void FrmBackUp::backUp()
{
    const QString name = DatabaseMaintenance::normaliseBackupName(m_text1->text());
    if (name.isEmpty()) {
        MessageBox::information(this, QStringLiteral("备份文件名不能为空！"));
        return;
    }
    // While the program holds the lock for its whole run, acquire succeeds without using this
    // object. When it fails it has already told the operator, so a plain return is enough.
    DatabaseLocks::MaintenanceRunning lock;
    if (!MaintenanceMessages::acquire(lock, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The backup blocks the event loop, so waiting events such as repaints are handled first.
    QApplication::processEvents();
    QString error;
    const bool ok = DatabaseMaintenance::backup(QDir::fromNativeSeparators(name), &error);
    // The override cursor covers the whole application, so it goes before either message box
    // appears.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MessageBox::error(this, QStringLiteral("备份出错") + error);
        return;
    }
    MessageBox::information(this, QStringLiteral("数据备份完成！"));
    close(); // done: back to the maintenance window
}
