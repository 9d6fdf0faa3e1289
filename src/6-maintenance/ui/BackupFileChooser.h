#pragma once

#include <QString>
#include <utility>

class QLineEdit;
class QPushButton;
class QWidget;

// The backup and restore windows' shared pieces: their buttons, and the
// standard file dialogs that choose the file, opening in the backup folder.
namespace BackupFileChooser {
inline const QString kBackupCaption = QStringLiteral("选择数据备份文件");
inline const QString kRestoreCaption = QStringLiteral("选择要恢复的数据备份文件");

// "确  定" (Command1, the default button) and "取  消" (Command2) in the standard grey.
std::pair<QPushButton*, QPushButton*> okCancelButtons(QWidget* window);
// "浏览..." (Browse1), which opens the file dialog.
QPushButton* browseButton(QWidget* window);

// The window's one layout: the caption, the file name box (Text1) with 浏览...
// beside it, and 确定 / 取消 below.
struct FileRow
{
    QLineEdit* fileName;
    QPushButton* browse;
    QPushButton* ok;
    QPushButton* cancel;
};
FileRow layOutFileRow(QWidget* window, const QString& caption);

// Where a backup goes, starting at suggested; empty when the operator cancels.
QString askBackupFile(QWidget* window, const QString& suggested);
// The backup to restore, starting in the backup folder (the data folder while
// there is none); empty when the operator cancels.
QString askRestoreFile(QWidget* window);
} // namespace BackupFileChooser
