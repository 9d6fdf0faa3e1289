/*
 * Runs the entry dialog for one recipient, which either inserts a new record or updates an
 * existing one. The caller picks the mode with prepareForAdding() or prepareForEditing(); the
 * second also keeps a snapshot of the loaded values in m_loaded. save() reads the boxes through
 * typed(), validates them, asks about the postal code, and only then turns to the store; what was
 * stored goes into the list window through m_rows. In edit mode the snapshot travels with the
 * update, so a record that another desk has changed is merged into the boxes instead of being
 * overwritten.
 */
#include "6-addressbook/ui/FrmCorpInput.h"

#include "1-platform/MessageBox.h"
#include "4-widgets/PostalCodeWarning.h"
#include "4-widgets/WindowLook.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientMerge.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/RecipientValidation.h"
#include "6-addressbook/ui/RecipientGridRows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
} // namespace

// rows is not owned. It may be null, in which case save() stores the recipient and leaves out the
// grid; otherwise it must stay valid for as long as save() can be called.
FrmCorpInput::FrmCorpInput(RecipientGridRows* rows, QWidget* parent) : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("FrmCorpInput"));
    setWindowTitle(QStringLiteral("收信人信息录入"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("收信人档案信息录入（带*号的为必填项）"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int row = 0;
    // Each call fills the next grid line, because row is captured by reference; the order of the
    // calls is the order on screen. Adding a box to the grid also moves it from the dialog to
    // frame as its parent.
    const auto addRow = [&](const QString& label, QLineEdit* edit, bool required) {
        auto* caption = new QLabel(label, frame);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        if (required) {
            auto* star = new QLabel(QStringLiteral("*"), frame);
            QPalette red = star->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            star->setPalette(red);
            grid->addWidget(star, row, 2);
        }
        ++row;
    };
    m_clientId = box("TxtClientBianHao");
    m_formOfAddress = box("TxtClientCH");
    m_name = box("TxtClientLXR");
    m_nameCode = box("TxtClientLXRZJF");
    m_organisation = box("TxtCompany");
    m_organisationCode = box("TxtCompanyZJF");
    m_address = box("TxtAddress");
    m_phone = box("TxtPhone");
    m_postalCode = box("TxtZipCode");
    m_fid = box("TxtID");
    // This box never enters the layout, so it stays a direct child of the dialog and would appear
    // in its corner if it were not hidden.
    m_fid->hide();
    // The operator cannot type into the code boxes; they change only through setText. Without
    // focus they are also passed over when Enter or Tab moves on.
    for (QLineEdit* code : {m_nameCode, m_organisationCode}) {
        code->setReadOnly(true);
        code->setFocusPolicy(Qt::NoFocus);
    }
    m_fid->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("收 信 人 编 号："), m_clientId, false);
    addRow(QStringLiteral("收 信 人 称 呼："), m_formOfAddress, false);
    addRow(QStringLiteral("收 信 人 姓 名： "), m_name, true);
    addRow(QStringLiteral("收信人拼音助记码："), m_nameCode, false);
    addRow(QStringLiteral("收 信 人 单 位："), m_organisation, false);
    addRow(QStringLiteral("单位拼音助记码："), m_organisationCode, false);
    addRow(QStringLiteral("收 信 人 地 址："), m_address, true);
    addRow(QStringLiteral("联 系 电 话："), m_phone, false);
    addRow(QStringLiteral("邮  政  编  码："), m_postalCode, false);
    grid->setColumnMinimumWidth(1, 320);

    m_close = new QPushButton(QStringLiteral("取    消"), this);
    m_close->setObjectName(QStringLiteral("CmdClose"));
    m_okAgain = new QPushButton(QStringLiteral("保存并新增"), this);
    m_okAgain->setObjectName(QStringLiteral("CmdOkAgain"));
    m_okAgain->setDefault(true);
    m_ok = new QPushButton(QStringLiteral("保    存"), this);
    m_ok->setObjectName(QStringLiteral("CmdOk"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okAgain);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Enter uses focusNextChild(), which follows this chain, so a change here changes the path of
    // both Tab and Enter. After the postal code, Tab reaches the cancel button before the two save
    // buttons.
    setTabOrder(m_clientId, m_formOfAddress);
    setTabOrder(m_formOfAddress, m_name);
    setTabOrder(m_name, m_organisation);
    setTabOrder(m_organisation, m_address);
    setTabOrder(m_address, m_phone);
    setTabOrder(m_phone, m_postalCode);
    setTabOrder(m_postalCode, m_close);
    setTabOrder(m_close, m_okAgain);
    setTabOrder(m_okAgain, m_ok);

    // The codes follow every change of the name and the organisation.
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_nameCode->setText(GetPYCode(text)); });
    connect(m_organisation, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_organisationCode->setText(GetPYCode(text)); });
    connect(m_okAgain, &QPushButton::clicked, this, [this] { save(true); });
    connect(m_ok, &QPushButton::clicked, this, [this] { save(false); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Only the boxes the operator types in are watched; Enter on a button keeps its usual meaning.
    for (QLineEdit* e : entryBoxes())
        e->installEventFilter(this);

    ApplyWindowLook(this, new CaptionSkin(this));
    PaintStandardGrey(frame);
    // A dialog shown without either prepare call therefore adds a recipient.
    setAddMode(true);
    m_clientId->setFocus();
}

QLineEdit* FrmCorpInput::box(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Clearing the name or the organisation fires textChanged and recomputes its code, so each code
// box comes after its source in the list and ends up empty.
void FrmCorpInput::clearBoxes()
{
    for (QLineEdit* edit : {m_clientId, m_name, m_nameCode, m_formOfAddress, m_organisation,
                            m_organisationCode, m_address, m_phone, m_postalCode, m_fid})
        edit->clear();
}

// The mode lives in the enabled state of the hidden key box.
void FrmCorpInput::setAddMode(bool add)
{
    // Disabling the box does not affect its text: in edit mode typed() still reads the record's
    // key from it.
    m_fid->setEnabled(add);
}

bool FrmCorpInput::isAddMode() const
{
    return m_fid->isEnabled();
}

void FrmCorpInput::prepareForAdding()
{
    clearBoxes();
    setAddMode(true);
}

void FrmCorpInput::prepareForEditing(const QStringList& gridTexts)
{
    // The order is that of the grid columns, and it also puts each code after the text it is
    // computed from. Setting the name rewrites m_nameCode through textChanged, and the next step
    // puts the stored code back.
    const QList<QLineEdit*> inColumnOrder{
        m_clientId,         m_name,    m_nameCode, m_formOfAddress, m_organisation,
        m_organisationCode, m_address, m_phone,    m_postalCode,    m_fid};
    // value(i) gives an empty string past the end, so a short list empties the remaining boxes
    // rather than leaving old text in them.
    for (int i = 0; i < inColumnOrder.size(); ++i)
        inColumnOrder[i]->setText(gridTexts.value(i));
    setAddMode(false);
    // Taken from the boxes, so the snapshot equals what typed() returns as long as nothing is
    // edited.
    m_loaded = typed();
}

namespace {
// Both versions: what another desk saved meanwhile, and what this desk changed.
QString changedElsewhereMessage(const Recipient& now, const QStringList& mine)
{
    // mine is empty when the operator saved without changing anything; the placeholder then fills
    // the second section.
    return QStringLiteral("这条收信人记录已被其他操作员修改，您的修改没有保存。\n"
                          "现在保存的内容是：\n") +
           RecipientMerge::lines(now).join(QLatin1Char('\n')) +
           QStringLiteral("\n您修改的内容是：\n") +
           (mine.isEmpty() ? QStringLiteral("（没有修改）") : mine.join(QLatin1Char('\n'))) +
           QStringLiteral("\n输入框中是现在保存的内容加上您的修改，核对后再次保存只写入您修改的"
                          "内容。");
}
} // namespace

// The texts come back as typed, spaces included; save() trims them on the way to the store.
Recipient FrmCorpInput::typed() const
{
    Recipient r;
    r.clientId = m_clientId->text();
    r.name = m_name->text();
    r.nameCode = m_nameCode->text();
    r.formOfAddress = m_formOfAddress->text();
    r.organisation = m_organisation->text();
    r.organisationCode = m_organisationCode->text();
    r.address = m_address->text();
    r.phone = m_phone->text();
    r.postalCode = m_postalCode->text();
    r.fid = m_fid->text();
    return r;
}

// A false result leaves the dialog open with its boxes filled, so the operator can correct and
// save again. The store is reached only after validation and the postal code question have both
// passed.
bool FrmCorpInput::save(bool thenAddAnother)
{
    const RecipientValidation::Result check = RecipientValidation::check(typed());
    if (!check.ok()) {
        MessageBox::information(this, check.message, kProgramCaption);
        // The focus goes to the box that failed; a failure tied to no field leaves it where it
        // was.
        switch (check.field) {
        case RecipientValidation::Field::PostalCode:
            m_postalCode->setFocus();
            break;
        case RecipientValidation::Field::Name:
            m_name->setFocus();
            break;
        case RecipientValidation::Field::Address:
            m_address->setFocus();
            break;
        case RecipientValidation::Field::None:
            break;
        }
        return false;
    }
    const PostalCodeWarning::Outcome postal = PostalCodeWarning::confirm(
        this, m_postalCode->text(), m_address->text(), QStringLiteral("保存"));
    // The code is written back before the answer is tested, since typed() reads the box again
    // below and must pick up the value that confirm() returned.
    m_postalCode->setText(postal.code);
    if (!postal.proceed) {
        m_postalCode->setFocus();
        return false;
    }

    QString error;
    if (isAddMode()) {
        // A false return means the lookup itself failed. A name that is simply not there leaves
        // storedName empty, and that decides duplicate.
        QString storedName;
        if (!RecipientStore::findName(typed().name.trimmed(), &storedName, &error)) {
            MessageBox::information(this, error, kProgramCaption);
            return false;
        }
        const bool duplicate = !storedName.isEmpty();
        if (duplicate) {
            // The address book keeps one spelling of a name.
            m_name->setText(storedName);
            // Refusing stops the save but leaves the stored spelling in the box. Agreeing goes on
            // to insert another record under the same name.
            if (!MessageBox::question(this,
                                      QStringLiteral("收信人档案中已经存在此信息，是否要增加？")))
                return false;
        }
        // The new grid row is built from the record that insert() hands back, not from the boxes.
        Recipient stored;
        if (!RecipientStore::insert(typed().trimmed(), &stored, &error)) {
            MessageBox::information(this, error, kProgramCaption);
            return false;
        }
        if (m_rows)
            m_rows->appendRecipientRow(stored.gridTexts());
        MessageBox::information(this,
                                duplicate ? QStringLiteral("添加成功") : QStringLiteral("填加成功"),
                                kProgramCaption);
    } else {
        const Recipient r = typed().trimmed();
        // The return value reports only errors. A call that succeeds may still have written
        // nothing, so outcome has to be tested before the save counts as done.
        RecipientStore::UpdateOutcome outcome = RecipientStore::UpdateOutcome::Saved;
        Recipient current;
        if (!RecipientStore::updateUnchanged(r, m_loaded, &outcome, &current, &error)) {
            MessageBox::information(this, error, kProgramCaption);
            return false;
        }
        if (outcome == RecipientStore::UpdateOutcome::Deleted) {
            MessageBox::information(
                this, QStringLiteral("这条收信人记录已被其他操作员删除，您的修改没有保存。"),
                kProgramCaption);
            return false;
        }
        if (outcome == RecipientStore::UpdateOutcome::ChangedElsewhere) {
            // The boxes get the stored values with this desk's changes on
            // top; the next save writes just those over the stored row.
            const QStringList mine = RecipientMerge::changes(m_loaded, typed());
            // mine has to be worked out first, because this call replaces both the boxes and
            // m_loaded.
            prepareForEditing(RecipientMerge::ontoCurrent(m_loaded, typed(), current).gridTexts());
            // prepareForEditing() has just taken the merged boxes as the snapshot; the stored row
            // must replace it, or this desk's changes would no longer count as changes. Say the
            // phone was loaded as 111 and typed as 222 while another desk changed the address: the
            // boxes show the new address and 222, the snapshot holds the new address and 111, and
            // only the phone differs at the next save.
            m_loaded = current;
            // The grid shows what is stored now, without the pending changes. mid(0, 9) drops the
            // tenth text, the key, which an edit does not alter.
            if (m_rows)
                m_rows->replaceCurrentRecipientRow(current.gridTexts().mid(0, 9));
            MessageBox::information(this, changedElsewhereMessage(current, mine), kProgramCaption);
            return false;
        }
        // The snapshot follows the stored row, in its trimmed form.
        m_loaded = r;
        if (m_rows)
            m_rows->replaceCurrentRecipientRow(r.gridTexts().mid(0, 9));
        MessageBox::information(this, QStringLiteral("修改成功!"), kProgramCaption);
    }

    // This applies after an edit too: the dialog changes to add mode, so the next save inserts a
    // recipient instead of updating the one just saved.
    if (thenAddAnother) {
        setAddMode(true);
        clearBoxes();
        m_clientId->setFocus(); // ready for the next recipient
    } else {
        accept();
    }
    return true;
}

QList<QLineEdit*> FrmCorpInput::entryBoxes() const
{
    return {m_clientId, m_formOfAddress, m_name, m_organisation, m_address, m_phone, m_postalCode};
}

bool FrmCorpInput::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next box; in the last one it saves and starts the
    // next recipient, as the default button does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The result of save() is not needed, as a failed save has already told the operator
            // and the dialog stays open.
            if (watched == m_postalCode)
                save(true);
            else
                focusNextChild();
            // The key press ends here. Passed on, it would reach the dialog, which clicks the
            // default button, and Enter in any box would save.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
