/*
 * Keeps the stored sender profiles: a list below, a group of boxes above, and buttons that add,
 * edit, delete and export. Moving to a row copies it into the boxes, with the record's id in a
 * hidden one. setMode decides from the current mode which controls are usable; the add and edit
 * buttons start their mode on one click and save on the next. A save passes saveChecked, then
 * SenderProfiles, and returns to idle. One event filter handles Enter, the pointer highlight and
 * clicks on the entry group.
 */
#include "6-addressbook/ui/FrmBankIDManager.h"

#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "3-components/GridModel.h"
#include "3-components/SheetExport.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/LinkLabel.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"
#include "6-addressbook/SenderProfiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QColor kTeal(0, 128, 128);

void setColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// The style rule finds the group by its object name, so the name must be set before this is
// called.
void setCaptionColour(QGroupBox* g, const QColor& c)
{
    g->setProperty("captionColor", c);
    g->setStyleSheet(
        QStringLiteral("QGroupBox#%1::title { color: %2; }").arg(g->objectName(), c.name()));
}
} // namespace

// Builds the widgets, connects them and loads the data last, because reloadGrid and setMode use
// the grid, the boxes and m_steps.
FrmBankIDManager::FrmBankIDManager(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBankIDManager"));
    setWindowTitle(QStringLiteral("寄信人档案信息维护"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);

    auto* outer = new QVBoxLayout(this);
    m_entry = new QGroupBox(QStringLiteral("寄信人档案信息录入(请先点击增加再输入信息)"), this);
    m_entry->setObjectName(QStringLiteral("FraEntry"));
    m_entry->setMouseTracking(true);
    auto* entry = new QGridLayout(m_entry);
    m_explanation = new QLabel(
        QStringLiteral(
            "保存的寄信人档案信息，用来在填信封时系统自动调入您的相关档案信息，减少重复输入;"
            "请先点击增加然后在以下的输入框内输入寄信人档案信息（带*号的为必填项）："),
        m_entry);
    m_explanation->setObjectName(QStringLiteral("LblExplain"));
    m_explanation->setWordWrap(true);
    entry->addWidget(m_explanation, 0, 0, 1, 6);

    auto caption = [this](const QString& text) { return new QLabel(text, m_entry); };
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    m_types = new QComboBox(m_entry);
    m_types->setObjectName(QStringLiteral("CmbBankList"));
    m_types->setEditable(false);
    m_types->installEventFilter(this);
    auto* star = new QLabel(QStringLiteral("*"), m_entry);
    setColour(star, Qt::red);
    m_corp = box("TxtOwnCorp");
    m_address = box("TxtAddress");
    m_code = box("TxtCode");
    m_name = box("TxtOwnName");
    m_tel = box("TxtTel");
    m_id = box("TxtID");
    // Hidden from the user: it carries the FID of the row last shown, which saveEditing needs for
    // its update.
    m_id->hide();
    entry->addWidget(caption(QStringLiteral("信封类型：")), 1, 0, Qt::AlignRight);
    entry->addWidget(m_types, 1, 1, 1, 2);
    entry->addWidget(star, 1, 3);
    m_link = new LinkLabel(QStringLiteral(">>信封规格类型对照说明"), m_entry);
    m_link->setObjectName(QStringLiteral("LblDZB"));
    m_link->setToolTip(QStringLiteral("点击此处查看新旧信封对照说明"));
    entry->addWidget(m_link, 1, 4, 1, 2);
    entry->addWidget(caption(QStringLiteral("寄信人单位：")), 2, 0, Qt::AlignRight);
    entry->addWidget(m_corp, 2, 1, 1, 5);
    entry->addWidget(caption(QStringLiteral("寄信人地址：")), 3, 0, Qt::AlignRight);
    entry->addWidget(m_address, 3, 1, 1, 5);
    entry->addWidget(caption(QStringLiteral("邮      编：")), 4, 0, Qt::AlignRight);
    entry->addWidget(m_code, 4, 1);
    entry->addWidget(caption(QStringLiteral("寄信人：")), 4, 2, Qt::AlignRight);
    entry->addWidget(m_name, 4, 3);
    entry->addWidget(caption(QStringLiteral("联系电话：")), 4, 4, Qt::AlignRight);
    entry->addWidget(m_tel, 4, 5);
    // The entry scrolls only on a screen too small for the window (a 1366x768
    // screen at 200 %); the buttons and the list stay in sight.
    m_entryScroll = new FitScrollArea(m_entry, this);
    m_entryScroll->setObjectName(QStringLiteral("ScrollEntry"));
    outer->addWidget(m_entryScroll);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one; here Enter belongs to eventFilter.
        b->setAutoDefault(false);
        PaintStandardGrey(b);
        buttons->addWidget(b);
        return b;
    };
    m_add = button("CmdAdd", AddEditButtons::kAdd);
    m_edit = button("CmdEdit", AddEditButtons::kEdit);
    m_delete = button("CmdDelete", QStringLiteral("删  除"));
    m_export = button("CmdExport", QStringLiteral("寄信人档案导出"));
    m_close = button("CmdClose", AddEditButtons::kClose);
    // Needs the three buttons to exist; until this line mode() reports Idle.
    m_steps.emplace(m_add, m_edit, m_close);
    outer->addLayout(buttons);

    m_listGroup = new QGroupBox(QStringLiteral("寄信人档案信息列表"), this);
    m_listGroup->setObjectName(QStringLiteral("FraList"));
    auto* list = new QVBoxLayout(m_listGroup);
    m_grid = new DataGrid(m_listGroup);
    m_grid->setObjectName(QStringLiteral("FpSpreadMain"));
    // Some rows at least; the list takes whatever height the screen leaves
    // (a 1366x768 screen at 150 % is 910x512).
    m_grid->setMinimumSize(560, 110);
    list->addWidget(m_grid);
    outer->addWidget(m_listGroup, 1);
    PaintStandardGrey(m_entry);
    PaintStandardGrey(m_listGroup);

    setTabOrder(m_types, m_corp);
    setTabOrder(m_corp, m_address);
    setTabOrder(m_address, m_code);
    setTabOrder(m_code, m_name);
    setTabOrder(m_name, m_tel);

    connect(m_add, &QPushButton::clicked, this, &FrmBankIDManager::firstButton);
    connect(m_edit, &QPushButton::clicked, this, &FrmBankIDManager::secondButton);
    connect(m_delete, &QPushButton::clicked, this, &FrmBankIDManager::remove);
    connect(m_export, &QPushButton::clicked, this, &FrmBankIDManager::exportSheet);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_link, &LinkLabel::clicked, this, &FrmBankIDManager::sizeComparisonRequested);
    connect(m_grid, &DataGrid::currentRowChanged, this, &FrmBankIDManager::showRow);
    m_entry->installEventFilter(this);
    installEventFilter(this);
    ApplyWindowLook(this, new CaptionSkin(this));

    // The types come first because showRow looks a row's type up in them. setMode comes after the
    // grid because it judges the edit and delete buttons by the current row.
    fillTypes();
    reloadGrid();
    setMode(Mode::Idle);
    pointerOver(PointerZone::Background);
    FitWindowToScreen(this, m_entryScroll);
}

void FrmBankIDManager::fillTypes()
{
    m_types->clear();
    QList<SenderProfiles::EnvelopeType> types;
    if (!SenderProfiles::envelopeTypes(&types)) {
        MessageBox::information(this, QStringLiteral("取得信封种类列表时出错!"));
        // The type list stays empty, but profiles already stored can still be listed and edited.
        return;
    }
    for (const auto& t : types)
        m_types->addItem(t.name, t.postId);
    // Adding the first item to an empty combo box selects it. Without this line saveChecked would
    // count a type as chosen before the user picked one.
    m_types->setCurrentIndex(-1);
    if (types.isEmpty())
        MessageBox::information(this, QStringLiteral("请先进行信封种类维护后再进行此项操作"));
}

void FrmBankIDManager::reloadGrid()
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!q.exec(SenderProfiles::listStatement())) {
        MessageBox::error(this, QStringLiteral("读取寄信人档案时出错。\n") + q.lastError().text());
        return;
    }
    QString error;
    // A failure part way is reported but does not end the method: the list still gets its captions
    // and its hidden id column.
    if (!m_grid->showQuery(q, &error))
        MessageBox::error(this, QStringLiteral("读取寄信人信息时出错，列表不完整：") + error);
    m_grid->setCaptions(SenderProfiles::listCaptions());
    // Column 7 is FID, the last one in the statement. showRow and remove read it to know which
    // record a row stands for.
    m_grid->setColumnHidden(7, true);
    // Called directly, so that boxes and buttons match the reloaded list even if the row number is
    // the same as before.
    showRow(m_grid->currentRow());
}

// Grid rows count from 1. With three rows, 1 to 3 pass while 0 and 4 do not; in an empty list no
// row passes.
bool FrmBankIDManager::isDataRow(int row) const
{
    return row >= 1 && row <= m_grid->rows();
}

// Copies a row into the boxes. For anything but a data row the boxes keep their contents and only
// edit and delete go off.
void FrmBankIDManager::showRow(int row)
{
    if (!isDataRow(row)) {
        m_edit->setEnabled(false);
        m_delete->setEnabled(false);
        return;
    }
    // findText gives -1 for a name the type list lacks; the combo box then has no selection, and
    // the other boxes are filled all the same.
    m_types->setCurrentIndex(m_types->findText(m_grid->text(1, row), Qt::MatchExactly));
    m_corp->setText(m_grid->text(2, row));
    m_address->setText(m_grid->text(3, row));
    m_code->setText(m_grid->text(4, row));
    m_name->setText(m_grid->text(5, row));
    m_tel->setText(m_grid->text(6, row));
    m_id->setText(m_grid->text(7, row));
    // While adding or editing, setMode has settled these two buttons, and a row change must not
    // switch them on.
    if (mode() == Mode::Idle) {
        m_edit->setEnabled(true);
        m_delete->setEnabled(true);
    }
}

// Derives the state of the controls from the mode and the current row. The grid is usable only
// when idle, so the user cannot move to another row while the boxes hold unsaved input.
void FrmBankIDManager::setMode(Mode mode)
{
    m_steps->setMode(mode);
    const bool idle = mode == Mode::Idle;
    m_types->setEnabled(mode == Mode::Adding);
    for (QLineEdit* e : {m_corp, m_address, m_code, m_name, m_tel})
        e->setEnabled(!idle);
    m_grid->setEnabled(idle);
    m_add->setEnabled(mode != Mode::Editing);
    // While editing, this button saves. When idle it needs a data row to work on, and while adding
    // it is off.
    m_edit->setEnabled(mode == Mode::Editing || (idle && isDataRow(m_grid->currentRow())));
    m_delete->setEnabled(idle && isDataRow(m_grid->currentRow()));
}

// Reached from the button, from a click on the entry group and from Enter in the telephone box.
// Idle starts a new profile, Adding saves it, Editing does nothing.
void FrmBankIDManager::firstButton()
{
    if (mode() == Mode::Adding) {
        saveAdding();
        return;
    }
    if (mode() != Mode::Idle)
        return;
    setMode(Mode::Adding);
    m_types->setCurrentIndex(-1);
    for (QLineEdit* e : {m_corp, m_address, m_code, m_name, m_tel, m_id})
        e->clear();
    // setMode has just enabled the list; a disabled widget would not take the focus.
    m_types->setFocus();
}

// Editing starts only on a data row, because the save relies on the values and the id that showRow
// put into the boxes.
void FrmBankIDManager::secondButton()
{
    if (mode() == Mode::Editing) {
        saveEditing();
        return;
    }
    if (mode() == Mode::Idle && isDataRow(m_grid->currentRow()))
        setMode(Mode::Editing);
}

// Runs before both kinds of save. A failure shows the message and moves the focus to the box
// concerned; the mode stays, so the input can be corrected.
bool FrmBankIDManager::saveChecked()
{
    // A profile being edited keeps its type, even one the type list no longer holds.
    const bool typeSelected = mode() == Mode::Editing || m_types->currentIndex() >= 0;
    const SenderProfiles::Check c =
        SenderProfiles::check(typeSelected, m_corp->text(), m_address->text(), m_code->text());
    if (c.ok())
        return true;
    MessageBox::information(this, c.message);
    switch (c.failure) {
    case SenderProfiles::Failure::NoType:
        m_types->setFocus();
        break;
    case SenderProfiles::Failure::NoCorpOrAddress:
        m_corp->setFocus();
        break;
    // Both postal code failures, ZipNotDigits and ZipTooLong, end here.
    default:
        m_code->setFocus();
        break;
    }
    return false;
}

// After a failed check or insert the window stays in Adding with the input intact.
void FrmBankIDManager::saveAdding()
{
    if (!saveChecked())
        return;
    SenderProfiles::Profile p;
    p.postId = m_types->currentData().toInt();
    p.postName = m_types->currentText().trimmed();
    p.ownName = m_name->text().trimmed();
    p.ownAdd = m_address->text().trimmed();
    p.ownZipCode = m_code->text().trimmed();
    p.ownCorp = m_corp->text().trimmed();
    p.ownTel = m_tel->text().trimmed();
    QString error;
    if (!SenderProfiles::add(p, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // Idle has to come before the reload, since showRow enables edit and delete only then. The
    // second call derives the buttons again from the row the reloaded grid is on.
    setMode(Mode::Idle);
    reloadGrid();
    setMode(Mode::Idle);
    MessageBox::information(this, QStringLiteral("填加成功！"));
}

void FrmBankIDManager::saveEditing()
{
    if (!saveChecked())
        return;
    SenderProfiles::Profile p;
    p.ownName = m_name->text().trimmed();
    p.ownAdd = m_address->text();
    p.ownZipCode = m_code->text();
    p.ownCorp = m_corp->text();
    p.ownTel = m_tel->text();
    QString error;
    if (!SenderProfiles::update(m_id->text().toInt(), p, &error)) {
        MessageBox::error(this, error);
        return;
    }
    const int row = m_grid->currentRow();
    // The row is rewritten in place, without another query. Five texts from column 2 on fill
    // columns 2 to 6; the type name in column 1 and the id in column 7 stay.
    if (isDataRow(row))
        m_grid->setRowTexts(
            row, 2, {m_corp->text().trimmed(), p.ownAdd, p.ownZipCode, m_name->text(), p.ownTel});
    setMode(Mode::Idle);
    if (isDataRow(row)) {
        m_grid->setCurrentCell(1, row);
        showRow(row);
    }
    MessageBox::information(this, QStringLiteral("修改成功!"));
}

// Takes the id from the grid row, not from m_id, so the record deleted is the one current in the
// list.
void FrmBankIDManager::remove()
{
    const int row = m_grid->currentRow();
    if (!isDataRow(row)) {
        MessageBox::information(this, QStringLiteral("请选择正确数据行再进行删除!"));
        return;
    }
    if (!MessageBox::questionDefaultNo(this, QStringLiteral("是否要删除当前信封模板记录!")))
        return;
    QString error;
    if (!SenderProfiles::remove(m_grid->text(7, row).toInt(), &error)) {
        MessageBox::error(this, error);
        return;
    }
    // Reloading first lets setMode judge the row that is current afterwards; once the last profile
    // is gone, edit and delete go off.
    reloadGrid();
    setMode(Mode::Idle);
    MessageBox::information(this, QStringLiteral("删除记录成功!"));
}

// Writes the grid's model as it stands, without a new query. An empty file name means the dialog
// was cancelled.
void FrmBankIDManager::exportSheet()
{
    const QString file = FileDialog::getSaveFileName(
        this, QStringLiteral("寄信人档案导出"), QString(),
        QStringLiteral("电子表格(*.xlsx);;Excel 97-2003 电子表格(*.xls)"));
    if (file.isEmpty()) {
        MessageBox::error(this, QStringLiteral("已取消导出：没有选择要保存的文件。"));
        return;
    }
    QString reason;
    const bool ok = ExportGridToSheet(*m_grid->model(), file, QStringLiteral("Sheet 1"), &reason);
    MessageBox::show(this,
                     ok ? QStringLiteral("寄信人档案导出成功！")
                        : QStringLiteral("寄信人档案导出失败，请重试！"),
                     QStringLiteral("提示"), MsgIcon::None);
}

void FrmBankIDManager::pointerOver(PointerZone zone)
{
    const bool hot = zone == PointerZone::EntryGroup;
    setCaptionColour(m_entry, hot ? QColor(Qt::red) : QColor(Qt::black));
    m_link->setHot(hot);
    setColour(m_explanation, hot ? QColor(Qt::red) : kTeal);
}

// Returning true ends an event here; whatever is not handled goes on to QDialog.
bool FrmBankIDManager::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Handled where the pointer is; the window behind must not undo it.
        if (watched == m_entry) {
            pointerOver(PointerZone::EntryGroup);
            return true;
        }
        if (watched == this) {
            pointerOver(PointerZone::Background);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // Tested for Idle because firstButton would save if a profile were already being added.
        if (watched == m_entry && mode() == Mode::Idle && m_add->isEnabled()) {
            MessageBox::information(
                this,
                QStringLiteral("请在信封类型后的下拉框里选择您要添加的信封，有多少不同的寄件人就添"
                               "加多少，然后在开票界面里灵活转换。"),
                kProgramCaption);
            firstButton();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter follows the tab order: in the sender's name box it moves to the telephone box, and
        // there it saves if a profile is being added or edited.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == m_types || qobject_cast<QLineEdit*>(watched))) {
            // The last box saves what is being added or edited.
            if (watched == m_tel && m_steps->mode() == Mode::Adding)
                firstButton();
            else if (watched == m_tel && m_steps->mode() == Mode::Editing)
                secondButton();
            else
                focusNextChild();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
