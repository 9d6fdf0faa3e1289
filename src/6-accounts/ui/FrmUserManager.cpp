/*
 * Modal window that maintains operator accounts through one entry form and a grid. The mode in
 * m_steps drives it: the first call of add() or edit() opens the form and locks the grid, the
 * second checks the entry, writes it to the database and goes back to idle. Each filled grid row
 * carries its FID in a hidden column, and ShowSelectedUser() copies the selected row, FID
 * included, into the form. Row numbers passed between the methods count from 1, while the
 * QTableWidget calls count from 0.
 */
#include "6-accounts/ui/FrmUserManager.h"

#include "1-platform/MessageBox.h"
#include "4-widgets/GridLook.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-accounts/PasswordChange.h"
#include "6-accounts/PasswordVerifier.h"
#include "6-accounts/UserAccountRules.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using Step = AddEditButtons::Mode;
const QString kNotice = QStringLiteral("提示");
const QString kErrorCaption = QStringLiteral("错误提示");
// Must match the cell lists in ReloadUserGrid() and writeRow(), which are indexed up to this
// count.
constexpr int kColumns = 4;
const QString kNoFirstPasswordMessage = QStringLiteral("请为新用户设置初始密码！");

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

FrmUserManager::FrmUserManager(QWidget* parent) : QDialog(parent), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmUserManager"));
    setWindowTitle(QStringLiteral("用户管理"));
    setModal(true);

    m_entry = new QGroupBox(QStringLiteral("用户信息录入"), this);
    m_entry->setObjectName(QStringLiteral("FrameInput"));
    m_loginName = new QLineEdit(m_entry);
    m_loginName->setObjectName(QStringLiteral("TxtLoginName"));
    m_userName = new QLineEdit(m_entry);
    m_userName->setObjectName(QStringLiteral("TxtUserName"));
    m_memo = new QPlainTextEdit(m_entry);
    m_memo->setObjectName(QStringLiteral("TxtMemo"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFixedHeight(70);
    m_userId = new QLineEdit(m_entry);
    m_userId->setObjectName(QStringLiteral("TxtUserID"));
    // Left out of the form layout and kept hidden: it only carries the FID from ShowSelectedUser()
    // to edit().
    m_userId->hide();
    m_password = new QLineEdit(m_entry);
    m_password->setObjectName(QStringLiteral("TxtPassword"));
    m_password2 = new QLineEdit(m_entry);
    m_password2->setObjectName(QStringLiteral("TxtPassword2"));
    for (QLineEdit* box : {m_password, m_password2})
        box->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(m_entry);
    form->addRow(QStringLiteral("登陆名称："), m_loginName);
    form->addRow(QStringLiteral("用户姓名："), m_userName);
    form->addRow(QStringLiteral("初始密码："), m_password);
    form->addRow(QStringLiteral("确认密码："), m_password2);
    form->addRow(QStringLiteral("用户说明："), m_memo);

    m_add = button(this, AddEditButtons::kAdd, "CmdAdd");
    m_edit = button(this, AddEditButtons::kEdit, "CmdEdit");
    m_delete = button(this, QStringLiteral("删  除"), "CmdDelete");
    m_close = button(this, AddEditButtons::kClose, "CmdClose");
    // Needs the finished buttons, hence the optional. It must be filled before a handler can run,
    // since add(), edit() and eventFilter() use m_steps without testing it.
    m_steps.emplace(m_add, m_edit, m_close);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_close})
        buttons->addWidget(b);
    buttons->addStretch();

    m_listFrame = new QGroupBox(QStringLiteral("用户信息列表"), this);
    m_listFrame->setObjectName(QStringLiteral("FrameList"));
    m_grid = new QTableWidget(0, kColumns, m_listFrame);
    m_grid->setObjectName(QStringLiteral("FpSpreadMain"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("登陆名称"), QStringLiteral("用户姓名"),
                                       QStringLiteral("说明"), QStringLiteral("FID")});
    m_grid->setColumnHidden(3, true);
    ApplyGridLook(m_grid);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* listLayout = new QVBoxLayout(m_listFrame);
    listLayout->addWidget(m_grid);

    // The entry scrolls only on a screen too small for the window (a 1366x768
    // screen at 200 %); the buttons beside it and the list stay in sight.
    auto* entryScroll = new FitScrollArea(m_entry, this);
    entryScroll->setObjectName(QStringLiteral("ScrollEntry"));
    auto* top = new QHBoxLayout;
    top->addWidget(entryScroll, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_listFrame, 1);

    setEntryEnabled(false);
    connect(m_add, &QPushButton::clicked, this, &FrmUserManager::add);
    connect(m_edit, &QPushButton::clicked, this, &FrmUserManager::edit);
    connect(m_delete, &QPushButton::clicked, this, &FrmUserManager::remove);
    connect(m_close, &QPushButton::clicked, this, &FrmUserManager::closeOrCancel);
    // The signal counts rows from 0 and gives -1 for none, so adding 1 yields this class's
    // numbering with 0 for none.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row) { ShowSelectedUser(row + 1); });
    m_entry->installEventFilter(this);
    // The memo is left out, so Enter there still starts a new line instead of saving.
    for (QLineEdit* box : {m_loginName, m_userName, m_password, m_password2})
        box->installEventFilter(this);

    // Loading.
    ApplyWindowLook(this, m_skin);
    ReloadUserGrid();
    for (QWidget* w : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_edit),
                       static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_close),
                       static_cast<QWidget*>(m_entry), static_cast<QWidget*>(m_listFrame)})
        PaintStandardGrey(w);
    FitWindowToScreen(this, entryScroll);
    ResizeWithinScreen(this, {620, 480});
}

int FrmUserManager::filledRows() const
{
    return m_grid->rowCount();
}

int FrmUserManager::currentRow() const
{
    return m_grid->currentRow() + 1;
}

// Whenever the password boxes are not open they are also emptied, so a typed password does not
// stay in the form after a save or a cancel.
void FrmUserManager::setEntryEnabled(bool enabled)
{
    m_loginName->setEnabled(enabled);
    m_userName->setEnabled(enabled);
    m_memo->setEnabled(enabled);
    // The first password is set here; later ones by the operator (更改密码).
    const bool adding = enabled && m_steps && m_steps->mode() == Step::Adding;
    m_password->setEnabled(adding);
    m_password2->setEnabled(adding);
    if (!adding) {
        m_password->clear();
        m_password2->clear();
    }
}

// Focus moves to the box that needs correcting: the first when it is empty, the second when the
// two differ. With "abc" and an empty repeat, the mismatch is reported.
bool FrmUserManager::checkFirstPassword()
{
    QLineEdit* wrong = nullptr;
    if (m_password->text().isEmpty()) {
        MessageBox::information(this, kNoFirstPasswordMessage, kNotice);
        wrong = m_password;
    } else if (m_password->text() != m_password2->text()) {
        MessageBox::information(this, PasswordChange::kMismatchMessage, kNotice);
        wrong = m_password2;
    } else {
        return true;
    }
    wrong->setFocus(Qt::OtherFocusReason);
    return false;
}

// Fills the grid from the database and selects the first account. If the read fails, the grid
// keeps its former rows.
void FrmUserManager::ReloadUserGrid()
{
    QString error;
    const auto accounts = OperatorAccounts::all(&error);
    if (!accounts) {
        MessageBox::error(this, error, kErrorCaption);
        return;
    }
    // Without the block, changing rows or the current cell could run ShowSelectedUser() on a
    // half-filled grid; it is called by hand below instead.
    const QSignalBlocker block(m_grid);
    m_grid->clearContents();
    m_grid->setRowCount(int(accounts->size()));
    for (int i = 0; i < accounts->size(); ++i) {
        const OperatorAccount& a = accounts->at(i);
        const QStringList cells{a.FLoginName, a.FUserName, a.FMemo, QString::number(a.FID)};
        for (int c = 0; c < kColumns; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (!accounts->isEmpty()) {
        m_grid->setCurrentCell(0, 0);
        ShowSelectedUser(currentRow());
    } else {
        ShowSelectedUser(0);
    }
}

// A row outside 1 to filledRows() only disables Edit and Delete and leaves the texts as they are.
// With 3 accounts, row 3 reads grid index 2, while 0 and 4 are refused.
void FrmUserManager::ShowSelectedUser(int row)
{
    const bool valid = row > 0 && row <= filledRows();
    if (valid) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = m_grid->item(row - 1, column);
            return item ? item->text() : QString();
        };
        m_loginName->setText(cell(0));
        m_userName->setText(cell(1));
        m_memo->setPlainText(cell(2));
        m_userId->setText(cell(3));
    }
    m_edit->setEnabled(valid);
    m_delete->setEnabled(valid);
}

// Reads the account again so that the grid shows what was stored, not what was typed. The grid row
// must already exist, which is why add() raises the row count first; if no account is found, the
// row is left alone.
void FrmUserManager::writeRow(int row, int fid)
{
    QString error;
    bool failed = false;
    const auto account = OperatorAccounts::findById(fid, &error, &failed);
    if (!account)
        return;
    const QStringList cells{account->FLoginName, account->FUserName, account->FMemo,
                            QString::number(account->FID)};
    for (int c = 0; c < kColumns; ++c)
        m_grid->setItem(row - 1, c, new QTableWidgetItem(cells[c]));
}

// Reports the problem itself and returns the focus to the login name unless the result is Ok.
// Editing passes the account's own FID as exceptFid, adding passes 0; errorCaption serves the
// Failed case only.
bool FrmUserManager::checkLoginName(int exceptFid, const QString& errorCaption)
{
    QString error;
    switch (UserAccountRules::checkLoginName(m_loginName->text(), exceptFid, &error)) {
    case UserAccountRules::Check::Ok:
        return true;
    case UserAccountRules::Check::BlankName:
        MessageBox::information(this, UserAccountRules::kBlankNameMessage, kNotice);
        break;
    case UserAccountRules::Check::TooLong:
        MessageBox::error(this, LoginCode::kTooLongMessage);
        break;
    case UserAccountRules::Check::Duplicate:
        MessageBox::information(this, UserAccountRules::kDuplicateMessage, kNotice);
        break;
    case UserAccountRules::Check::Failed:
        MessageBox::error(this, error, errorCaption);
        break;
    }
    m_loginName->setFocus(Qt::OtherFocusReason);
    return false;
}

// The first call empties the form and starts adding, the second saves. A failed check leaves the
// mode at Adding and the texts in place for correction.
void FrmUserManager::add()
{
    if (m_steps->mode() != Step::Adding) {
        // Set before setEntryEnabled(true), which opens the password boxes only if the mode is
        // already Adding.
        m_steps->setMode(Step::Adding);
        m_edit->setEnabled(false);
        m_delete->setEnabled(false);
        // Locked so that choosing another row cannot load its account over the text being typed.
        m_grid->setEnabled(false);
        m_loginName->clear();
        m_userName->clear();
        m_memo->clear();
        m_userId->clear();
        setEntryEnabled(true);
        m_loginName->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!checkLoginName(0, kNotice) || !checkFirstPassword())
        return;
    const QString loginName = m_loginName->text();
    QString error;
    if (!OperatorAccounts::insert(loginName, m_userName->text(), m_memo->toPlainText(), &error)) {
        MessageBox::information(this, error, kNotice);
        return;
    }
    bool failed = false;
    // insert() hands back no FID, so the new account is looked up by its encoded login name;
    // storePassword() below needs that FID.
    const auto account = OperatorAccounts::findByCode(
        LoginCode::encode(loginName).value_or(QString()), &error, &failed);
    if (!account) {
        MessageBox::information(this, error, kNotice);
        return;
    }
    // An empty verifier counts as a failure and is not stored. error may then hold no text, hence
    // the fixed message.
    const QString verifier = PasswordVerifier::HashPassword(m_password->text());
    if (verifier.isEmpty() || !OperatorAccounts::storePassword(account->FID, verifier, &error)) {
        MessageBox::information(
            this, error.isEmpty() ? QStringLiteral("初始密码没有保存！") : error, kNotice);
        return;
    }
    // The new account goes to the end: with 3 rows, row becomes 4 and is written at grid index 3.
    const int row = filledRows() + 1;
    {
        const QSignalBlocker block(m_grid);
        m_grid->setRowCount(row);
        writeRow(row, account->FID);
    }
    m_grid->setEnabled(true);
    m_grid->setCurrentCell(row - 1, 0);
    ShowSelectedUser(row);
    setEntryEnabled(false);
    MessageBox::information(this, QStringLiteral("填加成功"), kNotice);
    m_steps->setMode(Step::Idle);
}

void FrmUserManager::edit()
{
    if (m_steps->mode() != Step::Editing) {
        m_grid->setEnabled(false);
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
        setEntryEnabled(true);
        m_steps->setMode(Step::Editing);
        m_loginName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The FID was put into the hidden box by ShowSelectedUser(). The locked grid keeps it and
    // currentRow() on the same account until the save.
    const int fid = m_userId->text().toInt();
    if (!checkLoginName(fid, kErrorCaption))
        return;
    QString error;
    if (!OperatorAccounts::update(fid, m_loginName->text(), m_userName->text(),
                                  m_memo->toPlainText(), &error)) {
        MessageBox::error(this, error, kErrorCaption);
        return;
    }
    const int row = currentRow();
    {
        const QSignalBlocker block(m_grid);
        writeRow(row, fid);
    }
    m_grid->setEnabled(true);
    m_grid->setCurrentCell(row - 1, 0);
    // The current cell may be the same as before, in which case setCurrentCell() emits no signal,
    // so the form is refreshed by hand with the stored values.
    ShowSelectedUser(row);
    m_add->setEnabled(true);
    m_delete->setEnabled(true);
    setEntryEnabled(false);
    MessageBox::information(this, QStringLiteral("修改成功!"), kNotice);
    m_steps->setMode(Step::Idle);
}

void FrmUserManager::remove()
{
    const int row = currentRow();
    if (row < 1 || row > filledRows()) {
        MessageBox::information(this, QStringLiteral("请选择正确数据行再进行删除!"), kNotice);
        return;
    }
    if (!MessageBox::questionDefaultNo(this, QStringLiteral("是否要删除当前行用户记录!")))
        return;
    // The FID comes from the row's hidden cell, and a missing cell gives 0. Nothing is deleted
    // until both the question and mayDelete() have passed.
    const QTableWidgetItem* idItem = m_grid->item(row - 1, 3);
    const int fid = idItem ? idItem->text().toInt() : 0;
    if (!UserAccountRules::mayDelete(fid)) {
        MessageBox::information(this, UserAccountRules::kBuiltInMessage, kProgramCaption);
        return;
    }
    QString error;
    if (!OperatorAccounts::remove(fid, &error)) {
        MessageBox::error(this, error, kErrorCaption);
        return;
    }
    m_grid->removeRow(row - 1);
    // Once the last account is gone currentRow() is 0, which turns Edit and Delete off; otherwise
    // the form follows the row that became current.
    ShowSelectedUser(currentRow());
    MessageBox::information(this, QStringLiteral("删除记录成功!"), kNotice);
}

// The button cancels only while adding, going back to the account selected in the grid; in the
// other modes it closes the window without saving. QDialog::reject() is named in full to bypass
// this class's override, which would detach the skin a second time.
void FrmUserManager::closeOrCancel()
{
    if (m_steps->mode() == Step::Adding) {
        m_steps->setMode(Step::Idle);
        m_grid->setEnabled(true);
        setEntryEnabled(false);
        ShowSelectedUser(currentRow());
        return;
    }
    m_skin->detach();
    QDialog::reject();
}

void FrmUserManager::reject()
{
    // Closing the window never saves; while adding it also just closes.
    m_skin->detach();
    QDialog::reject();
}

bool FrmUserManager::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the entry frame acts like the Add button. It is ignored while edit() has Add
    // disabled, and while already adding, when add() would try to save a half-typed entry.
    if (watched == m_entry && event->type() == QEvent::MouseButtonPress && m_add->isEnabled() &&
        m_steps->mode() != Step::Adding) {
        add();
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn)
        box->selectAll();
    // Enter in a box of the entry saves it, as the second click on 增加/修改 does.
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_steps->mode() == Step::Adding)
                add();
            else if (m_steps->mode() == Step::Editing)
                edit();
            // Consumed in idle mode too, so that Enter in a box does not go on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
