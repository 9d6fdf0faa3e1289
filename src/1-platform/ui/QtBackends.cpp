/*
 * Carries out the program's requests for message boxes, file names, a printer and a progress
 * display with Qt's own dialogs. install registers four objects that live as long as the program;
 * they hold no widget until a request comes, so they can exist before the application object does.
 * The message, file and printer requests block until the operator answers, while the progress
 * window stays open between begin and end and is repainted by the steps.
 */
#include "1-platform/ui/QtBackends.h"

#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "1-platform/PrinterChooser.h"
#include "1-platform/WorkProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Null for a parent that is null or no widget; the dialog then opens without a parent.
QWidget* asWidget(QObject* parent)
{
    return qobject_cast<QWidget*>(parent);
}

// A short text makes a narrow box, and the window manager then cuts its
// caption short ("提…"): the box is kept wide enough for the caption beside
// the title bar's buttons. QMessageBox fixes its own size, so the width goes
// in as a spacer row of its layout.
void keepCaptionReadable(QMessageBox& box)
{
    // A caption 100 pixels wide gives 100 * 2 + 160 = 360; below 60 pixels the minimum of 280
    // applies.
    const int width = qMax(280, box.fontMetrics().horizontalAdvance(box.windowTitle()) * 2 + 160);
    // The spacer has no height and spans all columns in a new last row, so it only widens the box.
    // The layout takes ownership of it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::StandardButton standardButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    // Reached only by a value outside the enum; no button matches it, so the box gets no preferred
    // one.
    return QMessageBox::NoButton;
}

class QtMessageBoxes : public MessageBoxBackend
{
public:
    MsgAnswer show(QObject* parent, const MessageShown& m) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (m.icon) {
        case MsgIcon::Information:
            icon = QMessageBox::Information;
            break;
        case MsgIcon::Question:
            icon = QMessageBox::Question;
            break;
        case MsgIcon::Warning:
            icon = QMessageBox::Warning;
            break;
        case MsgIcon::Critical:
            icon = QMessageBox::Critical;
            break;
        case MsgIcon::None:
            break;
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        switch (m.buttons) {
        case MsgButtons::Ok:
            buttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        }
        QMessageBox box(icon, m.caption, m.text, buttons, asWidget(parent));
        const auto name = [&box](QMessageBox::StandardButton which, const QString& text) {
            // button() is null for a button this box does not have, so all four can be named
            // without looking at m.buttons.
            if (QAbstractButton* button = box.button(which))
                button->setText(text);
        };
        name(QMessageBox::Ok, QStringLiteral("确定"));
        name(QMessageBox::Cancel, QStringLiteral("取消"));
        name(QMessageBox::Yes, m.yesText.isEmpty() ? QStringLiteral("是(&Y)") : m.yesText);
        name(QMessageBox::No, m.noText.isEmpty() ? QStringLiteral("否(&N)") : m.noText);
        // A plain notice still carries the default answer Yes but has only an Ok button; nothing
        // is found then and Qt picks the default itself.
        if (QAbstractButton* preferred = box.button(standardButton(m.defaultAnswer)))
            box.setDefaultButton(qobject_cast<QPushButton*>(preferred));
        // Esc answers the safe way: Cancel, or No where there is no Cancel.
        if (m.buttons == MsgButtons::YesNo)
            box.setEscapeButton(QMessageBox::No);
        keepCaptionReadable(box);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        // Ok arrives here.
        default:
            return MsgAnswer::Ok;
        }
    }
};

class QtFileDialogs : public FileDialogBackend
{
public:
    QString ask(QObject* parent, const FileDialogRequest& r) override
    {
        // Both calls return empty text on cancel, as FileDialogBackend promises.
        if (r.kind == FileDialogRequest::Kind::Save)
            return QFileDialog::getSaveFileName(asWidget(parent), r.caption, r.directory, r.filter);
        return QFileDialog::getOpenFileName(asWidget(parent), r.caption, r.directory, r.filter);
    }
};

class QtPrinterChooser : public PrinterChooserBackend
{
public:
    QString choosePrinter(QObject* parent) override
    {
        // Serves only to receive the choice from the dialog. Just the name is passed on; copies,
        // page range and other settings end with this object.
        QPrinter printer;
        QPrintDialog dialog(&printer, asWidget(parent));
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return printer.printerName();
    }
};

QtMessageBoxes messageBoxes;
// A window with the text and a bar, shown at once and painted at every
// step: the work runs on this thread, so nothing else would paint it.
class QtWorkProgress : public WorkProgressBackend
{
public:
    void begin(const QString& text, qint64 total) override
    {
        // At least 1, because step divides by it.
        m_total = std::max<qint64>(total, 1);
        // The bar counts in thousandths: QProgressDialog takes int, while total may be larger than
        // an int holds.
        m_dialog = std::make_unique<QProgressDialog>(text, QString(), 0, 1000);
        m_dialog->setWindowTitle(kProgramCaption);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setCancelButton(nullptr); // the work is all or nothing, and needed
        // Without this the dialog would wait to see whether the work takes long before it appears.
        m_dialog->setMinimumDuration(0);
        // With auto close and auto reset on, the dialog would hide itself on reaching 1000, though
        // the work may still be finishing; end() decides instead.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
        m_dialog->show();
        // Lets the new window be drawn before the work takes over the thread.
        QApplication::processEvents();
    }
    void step(qint64 done) override
    {
        // A step before begin or after end has no window to update.
        if (!m_dialog)
            return;
        // 250 of 2000 gives 125. The clamp keeps the bar in range when done runs past the
        // announced total.
        m_dialog->setValue(int(std::clamp<qint64>(done * 1000 / m_total, 0, 1000)));
        // Handles repaints but leaves mouse and key events in the queue.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void end() override { m_dialog.reset(); }

private:
    // Empty outside begin and end; a second begin replaces the window, so there is one at a time.
    std::unique_ptr<QProgressDialog> m_dialog;
    qint64 m_total = 1;
};

QtFileDialogs fileDialogs;
QtPrinterChooser printerChooser;
QtWorkProgress workProgress;
} // namespace

// Before this runs, message boxes are only logged and choosing a printer gives empty text. A
// WorkProgress made earlier stays silent, since it has already taken its backend.
void QtBackends::install()
{
    MessageBox::setBackend(&messageBoxes);
    FileDialog::setBackend(&fileDialogs);
    PrinterChooser::setBackend(&printerChooser);
    WorkProgress::setBackend(&workProgress);
}
