/*
 * Builds the widgets and runs the file dialogs that the backup and restore windows share.
 * layOutFileRow puts the whole window together and hands the widgets back; it connects nothing, so
 * each caller wires the buttons to its own slots. The two ask functions return the chosen path
 * with native separators for display, and the callers convert it back before they use it as a file
 * name.
 */
#include "6-maintenance/ui/BackupFileChooser.h"

#include "1-platform/AppPaths.h"
#include "1-platform/FileDialog.h"
#include "4-widgets/WindowLook.h"
#include "6-maintenance/DatabaseMaintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::pair<QPushButton*, QPushButton*> BackupFileChooser::okCancelButtons(QWidget* window)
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

QPushButton* BackupFileChooser::browseButton(QWidget* window)
{
    auto* browse = new QPushButton(QStringLiteral("浏览..."), window);
    browse->setObjectName(QStringLiteral("Browse1"));
    // Buttons in a dialog are auto-default, so with the focus here Enter would press this one
    // instead of 确定.
    browse->setAutoDefault(false);
    PaintStandardGrey(browse);
    return browse;
}

QString BackupFileChooser::askBackupFile(QWidget* window, const QString& suggested)
{
    return QDir::toNativeSeparators(FileDialog::getSaveFileName(
        window, kBackupCaption, suggested, DatabaseMaintenance::backupFilter()));
}

QString BackupFileChooser::askRestoreFile(QWidget* window)
{
    // isDir() is false for a missing path and for a plain file of that name alike.
    const QString start = QFileInfo(AppPaths::backupFolder()).isDir() ? AppPaths::backupFolder()
                                                                      : AppPaths::dataRoot();
    return QDir::toNativeSeparators(FileDialog::getOpenFileName(
        window, kRestoreCaption, start, DatabaseMaintenance::backupFilter()));
}

BackupFileChooser::FileRow BackupFileChooser::layOutFileRow(QWidget* window, const QString& caption)
{
    auto* label = new QLabel(caption, window);
    auto* fileName = new QLineEdit(window);
    fileName->setObjectName(QStringLiteral("Text1"));
    auto* browse = browseButton(window);
    const auto [ok, cancel] = okCancelButtons(window);

    auto* grid = new QGridLayout(window);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(fileName, 1, 0, 1, 2);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    window->resize(480, 130);
    // The order must match FileRow's fields: three of them have the same type, so a swap would
    // compile and wire the wrong button.
    return {fileName, browse, ok, cancel};
}
