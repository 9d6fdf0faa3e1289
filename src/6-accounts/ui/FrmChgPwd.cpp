/*
 * Modal dialog in which the session's operator replaces his own password. The constructor builds
 * the form, shows the login name for display only and hooks the three password boxes to
 * eventFilter(), which turns Enter into a walk from box to box that ends in change(). change()
 * hands the FID and the three texts to PasswordChange and only maps the outcome to a message, so
 * the checks themselves live there. The dialog closes as accepted on a successful change alone;
 * the other outcomes leave it open with the typed texts still in the boxes.
 */
#include "6-accounts/ui/FrmChgPwd.h"

#include "1-platform/MessageBox.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-accounts/PasswordChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

FrmChgPwd::FrmChgPwd(QWidget* parent) : QDialog(parent), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmChgPwd"));
    setWindowTitle(QStringLiteral("修改"));
    setModal(true);

    m_operator = new QLineEdit(this);
    m_operator->setObjectName(QStringLiteral("Creater"));
    m_operator->setEnabled(false);
    m_old = passwordBox(this, "TxtOldPwd");
    m_new = passwordBox(this, "TxtNewPwd");
    m_repeat = passwordBox(this, "TxtRePwd");
    m_ok = new QPushButton(QStringLiteral("修  改"), this);
    m_ok->setObjectName(QStringLiteral("CmdOk"));
    m_cancel = new QPushButton(QStringLiteral("取  消"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and the dialog could then
    // pick one of them as the button that Enter clicks.
    for (QPushButton* b : {m_ok, m_cancel})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操 作 员："), m_operator);
    form->addRow(QStringLiteral("旧 密 码："), m_old);
    form->addRow(QStringLiteral("新 密 码："), m_new);
    form->addRow(QStringLiteral("再次确认："), m_repeat);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Loading.
    ApplyWindowLook(this, m_skin);
    QString error;
    // The account of this desk's own session, read by its FID: on a shared
    // database other desks mark their logins in the same table. When the
    // account is gone (deleted in user management) the operator still
    // changes his own account by its FID; show his name.
    bool failed = false;
    const auto own = OperatorAccounts::findById(CommonVar::CurrentOperator().FID, &error, &failed);
    m_operator->setText(own ? own->FLoginName
                            : OperatorAccounts::loggedInLoginName(&error).value_or(
                                  CommonVar::CurrentOperator().loginName));
    PaintStandardGrey(m_ok);
    PaintStandardGrey(m_cancel);
    // Comes after the layout and look calls because the size hint is taken once and then frozen.
    // The width is at least 320: a hint of 280x200 gives 320x200, while 350x200 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    for (QLineEdit* box : {m_old, m_new, m_repeat})
        box->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &FrmChgPwd::change);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmChgPwd::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box == m_old)
                m_new->setFocus(Qt::OtherFocusReason);
            else if (box == m_new)
                m_repeat->setFocus(Qt::OtherFocusReason);
            else
                change();
            // Swallows Enter so that it does not travel on to QDialog, which has its own handling
            // of that key.
            return true;
        }
    } else if (box && event->type() == QEvent::FocusIn) {
        // QLineEdit selects its text when reached by Tab but not after setFocus() from code, so it
        // is done here and typing replaces the old entry. The event is not consumed and still
        // reaches the box.
        box->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void FrmChgPwd::change()
{
    const PasswordChange::Result result = PasswordChange::change(
        CommonVar::CurrentOperator().FID, m_old->text(), m_new->text(), m_repeat->text());
    switch (result.outcome) {
    case PasswordChange::Outcome::Mismatch:
        MessageBox::information(this, PasswordChange::kMismatchMessage);
        return;
    case PasswordChange::Outcome::NoAccount:
        return;
    case PasswordChange::Outcome::WrongOldPassword:
        MessageBox::information(this, PasswordChange::kWrongOldMessage, LoginCheck::kCaption);
        // Focus lands in the old-password box, where the FocusIn branch of eventFilter() selects
        // the wrong text for overtyping.
        m_old->setFocus(Qt::OtherFocusReason);
        return;
    case PasswordChange::Outcome::Failed:
        MessageBox::error(this, result.error);
        return;
    case PasswordChange::Outcome::Changed:
        MessageBox::information(this, PasswordChange::kChangedMessage);
        accept();
        return;
    }
}
