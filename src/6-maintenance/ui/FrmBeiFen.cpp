/*
 * Shows three buttons: two emit signals for others to answer, the third compacts the database
 * right here. Compaction depends on where the data lives. For a shared database the operator only
 * gets a notice and no lock is asked for; a local file is compacted under the maintenance lock
 * with a wait cursor.
 */
#include "6-maintenance/ui/FrmBeiFen.h"

#include "1-platform/MessageBox.h"
#include "2-db/DatabaseLocks.h"
#include "4-widgets/WindowLook.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "6-maintenance/ui/MaintenanceMessages.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

FrmBeiFen::FrmBeiFen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBeiFen"));
    setWindowTitle(QStringLiteral("数据维护"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    const QList<std::pair<const char*, const char*>> buttons{
        {"Command1", "数据备份"}, {"Command2", "数据恢复"}, {"Command3", "数据压缩"}};
    QList<QPushButton*> created;
    for (const auto& [name, text] : buttons) {
        // The captions are Chinese in narrow literals and need decoding as UTF-8; the object names
        // are plain ASCII.
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumHeight(36);
        PaintStandardGrey(button);
        layout->addWidget(button);
        created << button;
    }
    resize(260, 180);
    ApplyWindowLook(this, new CaptionSkin(this));

    // The buttons are found by their position in the table above, so reordering its rows would
    // change what each one does.
    connect(created[0], &QPushButton::clicked, this, &FrmBeiFen::backupRequested);
    connect(created[1], &QPushButton::clicked, this, &FrmBeiFen::restoreRequested);
    connect(created[2], &QPushButton::clicked, this, &FrmBeiFen::compact);
}

void FrmBeiFen::compact()
{
    if (DatabaseMaintenance::sharedDatabaseChosen()) {
        QString notice;
        // The notice comes back through the parameter that carries the error text further down,
        // and is shown whatever the call returns.
        DatabaseMaintenance::compact(&notice);
        MessageBox::information(this, notice);
        return;
    }
    DatabaseLocks::MaintenanceRunning lock;
    if (!MaintenanceMessages::acquire(lock, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = DatabaseMaintenance::compact(&error);
    QApplication::restoreOverrideCursor();
    if (ok)
        MessageBox::information(this, QStringLiteral("数据压缩完毕！"));
    else
        MessageBox::error(this, error);
}
