/*
 * Replaces the live data with a backup file the operator picks. restore passes three gates in
 * turn, a chosen file, a confirmed question and the maintenance lock, and leaves before the
 * restore starts if one of them fails. The window stays open after a failure, with the file still
 * named, and closes after a success.
 */
#include "6-maintenance/ui/FrmFindBackFile.h"

#include "1-platform/MessageBox.h"
#include "2-db/DatabaseLocks.h"
#include "4-widgets/WindowLook.h"
#include "6-maintenance/BackupSummary.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "6-maintenance/ui/BackupFileChooser.h"
#include "6-maintenance/ui/MaintenanceMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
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

    const auto [fileName, browse, ok, cancel] =
        BackupFileChooser::layOutFileRow(this, QStringLiteral("数据恢复文件名："));
    m_text1 = fileName;
    // The path cannot be typed, so restore sees either nothing or a file picked in the dialog.
    m_text1->setReadOnly(true);

    ApplyWindowLook(this, new CaptionSkin(this));

    connect(browse, &QPushButton::clicked, this, &FrmFindBackFile::chooseFile);
    connect(ok, &QPushButton::clicked, this, &FrmFindBackFile::restore);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FrmFindBackFile::chooseFile()
{
    const QString chosen = BackupFileChooser::askRestoreFile(this);
    if (chosen.isEmpty())
        return;
    m_text1->setText(chosen);
    m_text1->setFocus();
}

void FrmFindBackFile::restore()
{
    const QString name = m_text1->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请先选择要恢复的文件再进行此操作！"));
        return;
    }
    // The question is worded from what the chosen file itself contains, so the file is read before
    // the operator decides.
    const QString source = QDir::fromNativeSeparators(name);
    // The live data is replaced: only when the operator says so (Enter keeps it).
    if (!MessageBox::questionDefaultNo(this, BackupSummary::read(source).restoreQuestion(),
                                       QStringLiteral("数据恢复"), MsgIcon::Warning))
        return;
    // Asked for only after the answer, so the wait for the operator does not by itself keep the
    // envelope printer out.
    DatabaseLocks::MaintenanceRunning lock;
    if (!MaintenanceMessages::acquire(lock, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto result = DatabaseMaintenance::restore(source);
    QApplication::restoreOverrideCursor();
    if (!result.restored) {
        MessageBox::error(this, result.error);
        return;
    }
    MessageBox::information(this, QStringLiteral("数据恢复成功!"));
    close(); // done: back to the maintenance window
}

void FrmFindBackFile::closeEvent(QCloseEvent* event)
{
    // A window shown again starts without a file, so Enter on the default button cannot restore an
    // earlier choice.
    m_text1->clear();
    QDialog::closeEvent(event);
}
