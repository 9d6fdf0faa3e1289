/*
 * Runs the dialog in which one envelope is filled in over the picture of its type and then saved,
 * previewed or printed. Choosing a type copies that entry's sender into the boxes and calls
 * LoadLayout, which loads the picture and the item positions into m_layout, places the boxes and
 * sizes the window around them. The recipient comes from a list pick, a suggestion or an Enter
 * search through RecipientLookup, and a match found on any of these paths ends in pickRecipient.
 * Saving and printing read the boxes through envelope(), after the postal code has been confirmed.
 * markClean records the recipient's texts at the moments when nothing is unsaved, and reject
 * compares against them before the form may close.
 */
#include "6-envelope/ui/FrmPost.h"

#include "1-platform/AppSettings.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "4-widgets/DropDownList.h"
#include "4-widgets/PostalCodeWarning.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/ToolBarActions.h"
#include "4-widgets/WindowLook.h"
#include "4-widgets/ZuziZozoInput.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ui/SettingsNotices.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/SenderProfiles.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/FirstUseTips.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/ui/ControlPlacer.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/PdfSavedNotice.h"
#include "6-envelope/ui/PrintChoiceQuestion.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "6-envelope/ui/RecipientChooser.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kNoPrinter = QStringLiteral("您的计算机没有安装打印机，请安装打印机后再进行此操作！");
constexpr int kButtonWidth = 130;

QFont songFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    // The floating-point setter is needed for sizes such as 10.5; setPointSize takes whole points
    // only.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// The order matters: the controls must exist before the types are filled in. fillTypeList leaves
// no entry chosen, so setting index 0 is a real change that runs typeChosen and, through it,
// LoadLayout. Without any type the other branch runs, and LoadLayout only reports that none is
// chosen.
FrmPost::FrmPost(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPost"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setCursor(Qt::ArrowCursor);
    buildControls();
    ApplyWindowLook(this, new CaptionSkin(this));

    fillTypeList();
    // Choosing the first type loads its layout; loading it a second time would
    // only repeat a failure's message.
    if (m_selBank->count() > 0 && m_selBank->currentIndex() < 0)
        m_selBank->setCurrentIndex(0);
    else
        LoadLayout(QStringLiteral("New"));
    // LoadLayout cannot close a form that is not shown yet, so it has only set the flag. The
    // recipient lists are then left unread, and reject will close without a question.
    if (m_closedOnLoad)
        return;
    newEnvelope(); // fills the recipient lists
    SettingsNotices::reloadCommonSettings(this);
    // The address is escaped because it stands inside a quoted attribute: a quote or an ampersand
    // in it would otherwise break the link.
    m_picAd->setHtml(
        CommonVar::CommonSettings().FIsConnectNet
            ? QStringLiteral("<a href=\"%1\">点击此处访问公司网站，获取最新的信封打印资料</a>")
                  .arg(AppSettings::makerNoticeUrl().toHtmlEscaped())
            : QStringLiteral("提示：填写完信封后点击“打印信封”，需要留底的信封请点击“保存信封”。"));
    PaintStandardGrey(m_command2);
    PaintStandardGrey(m_command3);
}

FrmPost::~FrmPost()
{
    // A form destroyed while shown is hidden by the base class, which moves the
    // focus out of the combo boxes; they may then choose an entry, and the form
    // is no longer there to answer it.
    m_selBank->disconnect(this);
    m_clientName->disconnect(this);
    m_clientAdd->disconnect(this);
}

QWidget* FrmPost::pictureBox() const
{
    return m_picBox;
}

// Creates the controls under Qt parents, which delete them with the form, and connects each signal
// once its sender exists. No type is added here, so typeChosen cannot run before the toolbar,
// picture and bottom row that fitWindowToPicture measures are in place.
void FrmPost::buildControls()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBarFrm"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addToolAction(m_toolBar, "ToolBarNew", QStringLiteral("填开信封  ")),
            &QAction::triggered, this, &FrmPost::newEnvelope);
    QAction* save = addToolAction(m_toolBar, "ToolBarSave", QStringLiteral("保存信封"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &FrmPost::saveEnvelope);
    connect(addToolAction(m_toolBar, "ToolBarSet", QStringLiteral("打印定位")), &QAction::triggered,
            this, &FrmPost::printSettings);
    QAction* print = addToolAction(m_toolBar, "ToolBarPrint", QStringLiteral("打印信封"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &FrmPost::printEnvelope);
    connect(addToolAction(m_toolBar, "ToolBarPreview", QStringLiteral("打印预览")),
            &QAction::triggered, this, &FrmPost::previewEnvelope);
    m_toolBar->addSeparator();
    connect(addToolAction(m_toolBar, "ToolBarFind", QStringLiteral("历史记录")),
            &QAction::triggered, this, &FrmPost::historyRequested);
    m_toolBar->addSeparator();
    connect(addToolAction(m_toolBar, "ToolBarHelp", QStringLiteral("操作教程")),
            &QAction::triggered, this, &FrmPost::helpRequested);
    connect(addToolAction(m_toolBar, "ToolBarwww", QStringLiteral("公司网站")), &QAction::triggered,
            this,
            [this] { SettingsNotices::openWebPage(this, QUrl(AppSettings::makerSiteUrl())); });
    m_toolBar->addSeparator();
    connect(addToolAction(m_toolBar, "ToolBarClose", QStringLiteral("关  闭")), &QAction::triggered,
            this, &QDialog::close);

    // Parent of the envelope's boxes: their positions count from the picture's top left corner,
    // and they scroll together with it.
    m_picBox = new QLabel(this);
    m_picBox->setObjectName(QStringLiteral("PicBox"));
    m_picBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto lineEdit = [this](const QString& name, const QFont& font) {
        auto* edit = new QLineEdit(m_picBox);
        edit->setObjectName(name);
        edit->setFont(font);
        // Lets eventFilter see Enter before the box handles it. The drop-down lists do not get
        // this filter; they report Enter through their enterPressed signal.
        edit->installEventFilter(this);
        return edit;
    };
    auto dropDown = [this](const QString& name, const QFont& font) {
        auto* list = new DropDownList(m_picBox);
        list->setObjectName(name);
        list->setFont(font);
        return list;
    };
    m_selBank = dropDown(EnvelopeControls::kType, songFont(12, true));
    QPalette red = m_selBank->palette();
    red.setColor(QPalette::Text, Qt::red);
    m_selBank->setPalette(red);
    m_input1 = new ZuziZozoInput(m_picBox);
    m_input1->setObjectName(EnvelopeControls::kRecipientCode);
    m_clientAdd = dropDown(EnvelopeControls::kRecipientAddress, songFont(10.5));
    m_clientName = dropDown(EnvelopeControls::kRecipientOrganisation, songFont(10.5));
    m_clientName->lineEdit()->setPlaceholderText(QStringLiteral("收信人单位"));
    m_clientAdd->lineEdit()->setPlaceholderText(QStringLiteral("收信人地址"));
    m_txtQinJi = lineEdit(EnvelopeControls::kQinJi, songFont(12));
    m_txtClientName = lineEdit(EnvelopeControls::kRecipientName, songFont(12));
    m_txtShou = lineEdit(EnvelopeControls::kShou, songFont(12));
    m_txtClientPhone = lineEdit(EnvelopeControls::kRecipientPhone, songFont(10.5));
    m_txtSelfName = lineEdit(EnvelopeControls::kSenderOrganisation, songFont(12));
    m_txtChuBankAdd = lineEdit(EnvelopeControls::kSenderAddress, songFont(10.5));
    m_input2 = new ZuziZozoInput(m_picBox);
    m_input2->setObjectName(EnvelopeControls::kSenderCode);
    m_txtClientAdd = lineEdit(EnvelopeControls::kSpareAddress, songFont(10.5));
    // Starts hidden; envelope() takes the recipient's address from m_clientAdd, not from this box.
    m_txtClientAdd->hide();
    m_command4 = new QPushButton(QStringLiteral("我第一次使用…？"), m_picBox);
    m_command4->setObjectName(EnvelopeControls::kGuide);
    m_command4->setToolTip(QStringLiteral("点击此处快速了解如何操作"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one while the operator
    // is filling in boxes.
    m_command4->setAutoDefault(false);
    QPalette green = m_command4->palette();
    green.setColor(QPalette::Button, QColor(128, 255, 128));
    m_command4->setPalette(green);
    m_command4->setAutoFillBackground(true);
    connect(m_command4, &QPushButton::clicked, this, &FrmPost::guideRequested);

    // focusNextChild follows this chain too, so it is also the order in which Enter leads from box
    // to box: type, recipient's code, address, organisation and so on, down to the sender's code.
    setTabOrder(m_selBank, m_input1);
    setTabOrder(m_input1, m_clientAdd);
    setTabOrder(m_clientAdd, m_clientName);
    setTabOrder(m_clientName, m_txtQinJi);
    setTabOrder(m_txtQinJi, m_txtClientName);
    setTabOrder(m_txtClientName, m_txtShou);
    setTabOrder(m_txtShou, m_txtClientPhone);
    setTabOrder(m_txtClientPhone, m_txtSelfName);
    setTabOrder(m_txtSelfName, m_txtChuBankAdd);
    setTabOrder(m_txtChuBankAdd, m_input2);

    m_bottom = new QWidget(this);
    m_bottom->setFixedHeight(80);
    m_command2 = new QPushButton(QStringLiteral("收信人信息管理"), m_bottom);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command3 = new QPushButton(QStringLiteral("寄信人信息管理"), m_bottom);
    m_command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {m_command2, m_command3}) {
        b->setAutoDefault(false);
        b->resize(kButtonWidth, 30);
    }
    m_picAd = new QTextBrowser(m_bottom);
    m_picAd->setObjectName(QStringLiteral("PicAd"));
    // The browser must not replace its own text with the linked page. anchorClicked is still
    // emitted and hands the address to openWebPage.
    m_picAd->setOpenLinks(false);
    m_picAd->setFrameShape(QFrame::NoFrame);
    m_picAd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_picAd, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { SettingsNotices::openWebPage(this, url); });
    connect(m_command2, &QPushButton::clicked, this, &FrmPost::recipientPickRequested);
    connect(m_command3, &QPushButton::clicked, this, &FrmPost::senderProfilesRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_toolBar);
    // The envelope scrolls only on a screen smaller than it (a 1366x768 screen
    // at 200 %); the toolbar and the buttons below stay in sight.
    m_picScroll = new FitScrollArea(m_picBox, this);
    m_picScroll->setObjectName(QStringLiteral("ScrollPicture"));
    m_picScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(10, 6, 10, 0);
    pictureRow->addWidget(m_picScroll);
    layout->addLayout(pictureRow);
    layout->addWidget(m_bottom);

    // currentIndexChanged also answers an index set by code, unlike activated below. The
    // constructor relies on this to load the first type, and fillTypeList blocks it while the list
    // is incomplete.
    connect(m_selBank, &QComboBox::currentIndexChanged, this, &FrmPost::typeChosen);
    // Only the operator's pick fills the recipient: never a change of focus or
    // an index set by the form itself.
    connect(m_clientName, &QComboBox::activated, this, &FrmPost::organisationChosen);
    connect(m_clientAdd, &QComboBox::activated, this, &FrmPost::addressChosen);
    // A suggestion arrives as text without a list row, so it skips organisationChosen and its
    // index. The flag tells which column to look in: true for the organisation, false for the
    // address.
    connect(m_clientName, &DropDownList::suggestionChosen, this,
            [this](const QString& value) { fillRecipientFrom(value, true); });
    connect(m_clientAdd, &DropDownList::suggestionChosen, this,
            [this](const QString& value) { fillRecipientFrom(value, false); });
    m_clientName->setSuggestionSource(
        [this](const QString& typed) { return suggest(typed, true); });
    m_clientAdd->setSuggestionSource(
        [this](const QString& typed) { return suggest(typed, false); });
    connect(m_clientName, &DropDownList::aboutToDropDown, this, &FrmPost::organisationDropDown);
    connect(m_clientAdd, &DropDownList::aboutToDropDown, this, &FrmPost::addressDropDown);
    connect(m_clientName, &DropDownList::enterPressed, this, &FrmPost::organisationEnter);
    connect(m_clientAdd, &DropDownList::enterPressed, this, &FrmPost::addressEnter);
    // The type list has nothing to search for, so Enter just moves on and leaves the consumed flag
    // as it was passed.
    connect(m_selBank, &DropDownList::enterPressed, this, [this](bool*) { focusNextChild(); });
}

void FrmPost::fillTypeList()
{
    // QComboBox makes the first item added to an empty list current. Unblocked, that would load a
    // layout in the middle of filling; the index goes back to -1 below so that the constructor's
    // choice counts as a change.
    const QSignalBlocker block(m_selBank);
    m_selBank->clear();
    m_types.clear();
    QString error;
    if (!SenderProfiles::formTypes(&m_types, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // Rows of the list and of m_types must stay one for one: typeChosen and typeName index m_types
    // with the list's row. LoadLayout reads the type's number from the item data instead.
    for (const SenderProfiles::FormType& type : std::as_const(m_types))
        m_selBank->addItem(type.label, type.postId);
    m_selBank->setCurrentIndex(-1);
    if (m_selBank->count() == 0)
        MessageBox::information(this, QStringLiteral("未进行开户行设置！"));
}

// Sender texts typed by hand are replaced by the entry's own each time another entry is chosen.
// The recipient's boxes are not written here, so an envelope already begun can change its type.
void FrmPost::typeChosen(int index)
{
    m_txtSelfName->clear();
    // Each entry is one sender profile: the chosen one fills the sender.
    if (index >= 0 && index < m_types.size()) {
        const SenderProfiles::Sender& sender = m_types.at(index).sender;
        m_txtSelfName->setText(sender.ownCorp);
        m_txtChuBankAdd->setText(sender.ownAdd);
        m_input2->setText(sender.ownZipCode);
    }
    setWindowTitle(QStringLiteral("打印") + typeName());
    LoadLayout(QStringLiteral("New"));
}

// Loads the chosen entry's layout and rebuilds the form from it: first the picture and its size,
// then the boxes on it, then the window, since each step measures the one before. A failed load
// shows its message and leaves picture, boxes and window as they were. The mode is only handed on
// to SetControlInfo, which does not read it.
void FrmPost::LoadLayout(const QString& mode)
{
    const int index = m_selBank->currentIndex();
    if (index < 0) {
        MessageBox::information(this, QStringLiteral("没有选择信封类型，无法载入信封格式。"));
        return;
    }
    QImage picture;
    const LayoutLoadResult result =
        LayoutLoader::load(m_selBank->itemData(index).toInt(), m_layout, &picture);
    if (!result.ok()) {
        MessageBox::information(this, result.message, result.caption);
        if (result.closesForm()) {
            // Set before close(), because reject reads it to skip the question about unsaved
            // contents. If the form is still being constructed, the flag is all that remains of
            // the failure.
            m_closedOnLoad = true;
            if (isVisible())
                close();
        }
        return;
    }
    m_picBox->setPixmap(QPixmap::fromImage(picture));
    m_picBox->setFixedSize(picture.size());
    SetControlInfo(mode);
    fitWindowToPicture();
}

// The boxes must have their places before they are kept apart, because keepTextBoxesApart works on
// their current geometry.
void FrmPost::SetControlInfo(const QString&)
{
    ControlPlacer::SetControlInfo(this, m_layout.items());
    keepTextBoxesApart();
}

void FrmPost::keepTextBoxesApart()
{
    // A text box keeps the height its font gives it, which on some types
    // reaches into the box placed just below (the sender's organisation over
    // its address): it ends where the next box begins instead. Where that
    // would cut its text (the phone placed over "请  寄："), the box below
    // moves down under it. Top to bottom, so a moved box is
    // kept apart from the ones below it in turn.
    QList<QWidget*> boxes{m_txtSelfName, m_txtChuBankAdd, m_txtClientName, m_txtQinJi,
                          m_txtShou,     m_clientName,    m_clientAdd,     m_txtClientPhone};
    // Sorted once by the places just given; boxes on the same height keep the order of the list
    // above. A box pushed down later is not sorted again, but its geometry is read afresh in each
    // round below.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (QWidget* box : std::as_const(boxes)) {
        // Only line edits are trimmed; a drop-down list can be moved down but keeps its height.
        // isHidden is asked rather than isVisible, because before the form is shown isVisible is
        // false for every box.
        if (!qobject_cast<QLineEdit*>(box) || box->isHidden())
            continue;
        QRect r = box->geometry();
        for (QWidget* other : std::as_const(boxes)) {
            const QRect o = other->geometry();
            // Only a box that starts lower than this one, begins within its rows and shares some
            // of its columns is in the way. Boxes with the same top stand side by side and are
            // left alone.
            if (other == box || other->isHidden() || o.top() <= r.top() || o.top() > r.bottom() ||
                o.right() < r.left() || o.left() > r.right())
                continue;
            // A sliver is trimmed off; more would cut the text, so the box
            // below moves instead.
            if (r.bottom() + 1 - o.top() <= r.height() / 4)
                r.setBottom(o.top() - 1);
            else
                other->move(o.left(), r.bottom() + 1);
        }
        // QRect::bottom() is top + height - 1, hence the + 1 above. A box at top 100 with height
        // 24 ends at row 123. A neighbour starting at 118 overlaps by 6 rows, which is within 24 /
        // 4, so this box is cut to end at 117. One starting at 117 overlaps by 7 and is moved to
        // 124 instead.
        if (r != box->geometry())
            box->setGeometry(r);
    }
}

void FrmPost::fitWindowToPicture()
{
    const QSize pic = m_picBox->size();
    // Never narrower than the toolbar: on the small types its last commands
    // would otherwise fold away behind the extension button.
    const int width = qMax(pic.width() + 20, m_toolBar->sizeHint().width());
    // The 20 and the 6 are the side and top margins of the picture's row. With a picture of 800 x
    // 400 and a toolbar of 600 x 30, the window wants 820 x 516: 30 + 6 + 400 + 80 for the bottom
    // row.
    const int height = m_toolBar->sizeHint().height() + 6 + pic.height() + m_bottom->height();
    // The fixed size set for the previous type still binds the window; without lifting both limits
    // it could not take the new size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitWindowToScreen(this, m_picScroll, QSize(width, height));
    // Fixed at whatever size FitWindowToScreen arrived at, which may be less than asked for.
    // placeButtons reads width(), so it comes after this.
    setFixedSize(size());
    placeButtons();
    if (const QScreen* s = screen()) {
        // The available area leaves out the taskbar, and frameGeometry counts the title bar and
        // borders, so the whole window is centred, not just its contents.
        const QRect area = s->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    focusOrganisation();
}

void FrmPost::placeButtons()
{
    const int picWidth = m_picBox->width();
    const int x2 = qMax(10, picWidth / 4);
    m_command2->move(x2, 8);
    // One button's width is left between the two, unless that would push this one past the right
    // edge. With a picture 800 wide in a window of 820 the buttons stand at 200 and 460. With 400
    // in 420 the first stands at 100, and this one is held at 280 instead of 360.
    m_command3->move(qMin(x2 + 2 * kButtonWidth, qMax(0, width() - kButtonWidth - 10)), 8);
    m_picAd->setGeometry(10, 44, qMin(picWidth, width() - 20), m_bottom->height() - 48);
}

void FrmPost::focusOrganisation()
{
    // Some layouts may leave this box hidden, and focus must not go there. isHidden also gives the
    // right answer while the form is being constructed and nothing is visible yet.
    if (!m_clientName->isHidden())
        m_clientName->setFocus();
}

void FrmPost::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The same event arrives when the window loses activation; isActiveWindow lets only the gain
    // through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        placeButtons();
        // Back from a dialog (the recipient chooser), the focus stays where the
        // form put it; only a form without a focused box starts at the organisation.
        QWidget* focused = focusWidget();
        if (!focused || focused == this)
            focusOrganisation();
    }
}

void FrmPost::reject()
{
    // Esc, the close box and 关闭 all end here.
    // Enter answers 否: the envelope is thrown away only by choosing 是.
    if (!m_closedOnLoad && hasUnsavedRecipient() &&
        !MessageBox::questionDefaultNo(this,
                                       QStringLiteral("信封内容还没有保存或打印，确定要关闭吗？")))
        return;
    // Cleared only once closing is certain: a form that stays open still needs the layout for
    // printing.
    m_layout.clear();
    QDialog::reject();
}

// These texts decide whether there is something to lose: organisation, name, address and postal
// code. The phone and the sender are not among them, so changing only those raises no question on
// closing.
QStringList FrmPost::recipientTexts() const
{
    return {m_clientName->currentText(), m_txtClientName->text(), m_clientAdd->currentText(),
            m_input1->text()};
}

// Called when a new envelope begins and after a successful save or print. It must run after the
// boxes have their final texts, since it copies what they show at that moment.
void FrmPost::markClean()
{
    m_cleanRecipient = recipientTexts();
}

// Compares texts, not edits: a name changed and then typed back to what was printed counts as
// unchanged. Four blank boxes never count as unsaved, even when the recorded texts were not blank.
bool FrmPost::hasUnsavedRecipient() const
{
    const QStringList now = recipientTexts();
    const bool empty =
        std::all_of(now.begin(), now.end(), [](const QString& t) { return t.trimmed().isEmpty(); });
    return !empty && now != m_cleanRecipient;
}

bool FrmPost::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a text box moves on to the next box instead of closing the form.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPost::fillRecipientLists()
{
    // The lists hold the first values only; the operator finds the others by
    // typing (the matches offered) or by Enter (the search).
    QStringList organisations, addresses;
    QString error;
    {
        const QSignalBlocker b1(m_clientName), b2(m_clientAdd);
        m_clientName->clear();
        m_clientAdd->clear();
        // Both columns are read before either list is filled, so a failure leaves both empty
        // rather than one filled and one not.
        if (!RecipientLookup::distinctOrganisations(&organisations, &error) ||
            !RecipientLookup::distinctAddresses(&addresses, &error)) {
            MessageBox::information(this, QStringLiteral("打开客户列表时出错!"));
            return;
        }
        m_clientName->addItems(organisations);
        m_clientAdd->addItems(addresses);
        // Adding to an empty list makes its first row current, which would put a recipient on the
        // envelope whom nobody chose.
        m_clientName->setCurrentIndex(-1);
        m_clientAdd->setCurrentIndex(-1);
    }
    // Read while the operator types, so that Enter finds them in memory.
    RecipientLookup::prepareSearches();
    if (organisations.isEmpty())
        MessageBox::information(this, QStringLiteral("请对客户信息进行维护后再运行此功能!"));
}

// Rereads the recipient lists, so recipients added meanwhile can appear, then empties the
// recipient's boxes and restores the two default texts. The sender stays, because it belongs to
// the chosen type.
void FrmPost::newEnvelope()
{
    fillRecipientLists();
    m_input1->setText(QString());
    m_txtClientAdd->clear();
    m_txtClientName->clear();
    m_txtClientPhone->clear();
    m_txtQinJi->setText(Envelope::defaultQinJi());
    m_txtShou->setText(Envelope::defaultShou());
    const QSignalBlocker b1(m_clientName), b2(m_clientAdd);
    m_clientName->setCurrentIndex(-1);
    m_clientAdd->setCurrentIndex(-1);
    m_clientName->setEditText(QString());
    m_clientAdd->setEditText(QString());
    markClean();
}

// Finds the recipients behind a picked value and fills in the rest. If one recipient has the
// organisation, its boxes are filled at once; if three share it, showMatch asks which one is
// meant.
void FrmPost::fillRecipientFrom(const QString& value, bool byOrganisation)
{
    QList<RecipientLookup::Match> found;
    QString error;
    const bool read = byOrganisation ? RecipientLookup::withOrganisation(value, &found, &error)
                                     : RecipientLookup::withAddress(value, &found, &error);
    if (!read) {
        MessageBox::information(this, QStringLiteral("打开帐户数据集时出错!"));
        return;
    }
    if (found.isEmpty()) {
        // A value no recipient holds any more: only the picked text stands.
        (byOrganisation ? m_clientAdd : m_clientName)->setEditText(QString());
        m_txtClientName->clear();
        m_txtClientPhone->clear();
        m_input1->setText(QString());
        return;
    }
    showMatch(found);
}

void FrmPost::organisationChosen(int index)
{
    if (index >= 0)
        fillRecipientFrom(m_clientName->itemText(index), true);
}

void FrmPost::addressChosen(int index)
{
    if (index >= 0)
        fillRecipientFrom(m_clientAdd->itemText(index), false);
}

// Called while the operator is typing, so the error text is dropped instead of being shown in a
// message box over the form.
QStringList FrmPost::suggest(const QString& typed, bool byOrganisation)
{
    QStringList values;
    QString error;
    const bool read = byOrganisation
                          ? RecipientLookup::organisationsStartingWith(typed, &values, &error)
                          : RecipientLookup::addressesStartingWith(typed, &values, &error);
    return read ? values : QStringList(); // a failed read offers nothing; Enter still searches
}

// Refills a list as it opens. The typed text is taken first, because clear() empties the edit
// field too. If the read fails, the list stays empty but the text is still put back.
void FrmPost::refillDropDown(DropDownList* list, bool (*read)(QStringList*, QString*, int))
{
    // The list shows the first known values again; the typed text stays.
    const QString text = list->currentText();
    QStringList values;
    QString error;
    const QSignalBlocker block(list);
    list->clear();
    // The limit has to be given here: a call through a function pointer cannot use a default
    // argument.
    if (!read(&values, &error, RecipientLookup::kListLimit))
        MessageBox::information(this, QStringLiteral("打开信息记录集时出错!"), kProgramCaption);
    else
        list->addItems(values);
    // The index goes first: setting it to -1 empties the edit field, so text restored before it
    // would be lost.
    list->setCurrentIndex(-1);
    list->setEditText(text);
}

void FrmPost::organisationDropDown()
{
    refillDropDown(m_clientName, &RecipientLookup::distinctOrganisations);
}

void FrmPost::addressDropDown()
{
    refillDropDown(m_clientAdd, &RecipientLookup::distinctAddresses);
}

// Answers Enter in the organisation box. A picked entry has already filled the recipient, so focus
// just moves on; typed text is searched for first. Only a blank box sets consumed to false; the
// other paths leave it as passed. Focus moves on only when a recipient has been settled.
void FrmPost::organisationEnter(bool* consumed)
{
    const QString typed = m_clientName->currentText();
    if (typed.trimmed().isEmpty()) {
        MessageBox::information(this, QStringLiteral("请先选择或查找收信人姓名!"));
        *consumed = false;
        return;
    }
    if (!m_clientName->entryChosen()) {
        QList<int> found;
        bool complete = true;
        QString error;
        if (!RecipientLookup::findRecipients(typed, &found, &complete, &error)) {
            MessageBox::error(this, QStringLiteral("搜索收信人单位信息表时出错!"),
                              QStringLiteral("错误提示"));
            return;
        }
        // An incomplete search that found nothing is not yet an answer, because the recipients are
        // still being read. Enter is repeated once they are in memory, instead of reporting a miss
        // that may be wrong.
        if (!complete && found.isEmpty()) {
            enterWhenRead(m_clientName, typed, &FrmPost::organisationEnter);
            return;
        }
        if (found.isEmpty()) {
            // The previous recipient's boxes would print beside the new text.
            clearRecipientBesidesOrganisation();
            MessageBox::information(this, noMatchText(typed));
            return; // the operator corrects the text where it stands
        }
        // Repeats the search for a chooser opened on part of the matches, so that it can show the
        // full list later.
        const auto rest = [typed](QList<int>* all) {
            return RecipientLookup::findRecipients(typed, all, nullptr);
        };
        // An empty function tells showFound that the matches are complete and nothing more will
        // follow.
        if (!showFound(found, complete ? nullptr : std::function<bool(QList<int>*)>(rest))) {
            m_clientName->setFocus(); // back where the operator was typing
            return;
        }
    }
    focusNextChild();
}

// Takes the same steps as organisationEnter, searching by address. When nothing matches, only the
// message is shown: the other boxes keep their texts and the focus does not move.
void FrmPost::addressEnter(bool* consumed)
{
    const QString typed = m_clientAdd->currentText();
    if (typed.trimmed().isEmpty()) {
        MessageBox::information(this, QStringLiteral("请先选择或查找地址!"));
        *consumed = false;
        return;
    }
    if (!m_clientAdd->entryChosen()) {
        QList<int> found;
        bool complete = true;
        QString error;
        if (!RecipientLookup::findByAddress(typed, &found, &complete, &error)) {
            MessageBox::error(this, QStringLiteral("搜索客户信息表时出错!"));
            return;
        }
        if (!complete && found.isEmpty()) {
            enterWhenRead(m_clientAdd, typed, &FrmPost::addressEnter);
            return;
        }
        if (found.isEmpty()) {
            MessageBox::information(
                this, QStringLiteral("没有搜索到地址信息，请您添加地址信息后再进行此操作！"));
            return;
        }
        const auto rest = [typed](QList<int>* all) {
            return RecipientLookup::findByAddress(typed, all, nullptr);
        };
        if (!showFound(found, complete ? nullptr : std::function<bool(QList<int>*)>(rest))) {
            m_clientAdd->setFocus();
            return;
        }
    }
    focusNextChild();
}

// The organisation's text stays so that it can be corrected where it stands, and the sender is not
// touched.
void FrmPost::clearRecipientBesidesOrganisation()
{
    m_txtClientName->clear();
    m_txtClientPhone->clear();
    {
        const QSignalBlocker block(m_clientAdd);
        m_clientAdd->setCurrentIndex(-1);
        m_clientAdd->setEditText(QString());
    }
    m_input1->setText(QString());
}

QString FrmPost::noMatchText(const QString& typed)
{
    return QStringLiteral("没有找到与“%1”相符的收信人。").arg(typed.trimmed());
}

// Expects at least one match, which fillRecipientFrom has checked: a single one is taken without
// asking. False means the operator cancelled the chooser and no box was changed here.
bool FrmPost::showMatch(const QList<RecipientLookup::Match>& found)
{
    int index = 0;
    if (found.size() > 1) {
        index = RecipientChooser::choose(found, this);
        if (index < 0)
            return false;
    }
    const RecipientLookup::Match& m = found.at(index);
    pickRecipient(m.name, m.organisation, m.address, m.postalCode, m.phone);
    return true;
}

// Repeats an Enter that came before the recipients were in memory. The member function passed as
// enter must be the one that belongs to list, as it reads that list's text again.
void FrmPost::enterWhenRead(DropDownList* list, const QString& typed, void (FrmPost::*enter)(bool*))
{
    RecipientLookup::whenSearchesRead(this, [this, list, typed, enter] {
        // Out of the reader's report, as a key press would come.
        QTimer::singleShot(0, this, [this, list, typed, enter] {
            // If Enter was pressed on one text and more was typed while reading went on, the old
            // request is dropped; otherwise a chooser would open over the operator's work.
            if (list->currentText() != typed || list->entryChosen())
                return; // the operator went on
            // There is no key press waiting for this answer, so a local variable takes it.
            bool consumed = true;
            (this->*enter)(&consumed);
        });
    });
}

// Settles one recipient from the ids found and fills the boxes; false means that nothing was
// filled in. rest is empty when the search was complete. Callers pass at least one id.
bool FrmPost::showFound(const QList<int>& fids, const std::function<bool(QList<int>*)>& rest)
{
    int fid = fids.value(0);
    // A single match is taken without asking only when the search was complete. While reading goes
    // on, even one match opens the chooser, since others may still turn up.
    if (fids.size() > 1 || rest) {
        RecipientChooser chooser(fids, this);
        // Registered before exec(), whose event loop lets the report arrive while the chooser is
        // open. If the repeated search fails, the rows already shown stay.
        if (rest)
            RecipientLookup::whenSearchesRead(&chooser, [&chooser, rest] {
                QList<int> all;
                if (rest(&all))
                    chooser.showAll(all);
            });
        if (chooser.exec() != QDialog::Accepted || chooser.chosenFid() < 0)
            return false;
        fid = chooser.chosenFid();
    }
    QList<RecipientLookup::Match> chosen;
    QString error;
    // The search yields only ids, so the recipient's texts are read now, for the chosen one alone.
    if (!RecipientLookup::readMatches({fid}, &chosen, &error)) {
        MessageBox::error(this, QStringLiteral("搜索收信人单位信息表时出错!"),
                          QStringLiteral("错误提示"));
        return false;
    }
    if (chosen.isEmpty()) // deleted since the search
        return false;
    const RecipientLookup::Match& m = chosen.first();
    pickRecipient(m.name, m.organisation, m.address, m.postalCode, m.phone);
    return true;
}

void FrmPost::pickRecipient(const QString& name, const QString& organisation,
                            const QString& address, const QString& postalCode, const QString& phone)
{
    m_txtClientName->setText(name);
    m_txtClientPhone->setText(phone);
    for (auto [list, text] :
         {std::pair{m_clientName, organisation}, std::pair{m_clientAdd, address}}) {
        // After an organisation is picked, its list already shows that entry and is skipped, while
        // the address list gets the text below. Without this check the -1 would undo the pick, and
        // a later Enter would search for it again.
        if (list->entryChosen() && list->currentText() == text)
            continue; // the entry the operator picked stays picked
        const QSignalBlocker block(list);
        list->setCurrentIndex(-1); // the text is the recipient's, not an entry's
        list->setEditText(text);
    }
    m_input1->setText(postalCode);
}

// Gives the type's own name, which need not equal the label shown in the list. The label stands in
// only when the row has no counterpart in m_types.
QString FrmPost::typeName() const
{
    const int index = m_selBank->currentIndex();
    return index >= 0 && index < m_types.size() ? m_types.at(index).postName
                                                : m_selBank->currentText();
}

// Takes a snapshot of the boxes as they are now. postId comes from the loaded layout, not from the
// list, so it belongs to the positions used for printing.
Envelope FrmPost::envelope() const
{
    Envelope e;
    e.postId = m_layout.page().postId;
    e.typeName = typeName();
    // Filled by position: name, organisation, address, postal code, phone. Reordering the fields
    // of the struct would silently swap texts here, as all of them are strings.
    e.recipient = {m_txtClientName->text(), m_clientName->currentText(), m_clientAdd->currentText(),
                   m_input1->text(), m_txtClientPhone->text()};
    e.sender = {m_txtSelfName->text(), m_txtChuBankAdd->text(), m_input2->text()};
    e.qinJi = m_txtQinJi->text();
    e.shou = m_txtShou->text();
    return e;
}

// Must run before envelope() is read, so that a code changed in the warning is the one saved or
// printed. The code is written back even when the operator decides not to go on.
bool FrmPost::confirmPostalCode(const QString& action)
{
    const PostalCodeWarning::Outcome postal =
        PostalCodeWarning::confirm(this, m_input1->text(), m_clientAdd->currentText(), action);
    if (postal.code != m_input1->text())
        m_input1->setText(postal.code);
    return postal.proceed;
}

void FrmPost::saveEnvelope()
{
    if (!confirmPostalCode(QStringLiteral("保存")))
        return;
    const auto outcome = EnvelopeSaver::save(envelope().fields());
    // A refused save leaves the recipient unsaved, so closing the form still asks.
    if (outcome.saved)
        markClean();
    MessageBox::show(this, outcome.message.text, outcome.message.caption, outcome.message.icon);
}

// Puts all questions first: postal code, printer or PDF, texts that do not fit, and the last
// confirmation. Leaving at any of them prints nothing and keeps no choice, though a changed postal
// code stays in its box.
void FrmPost::printEnvelope()
{
    if (!confirmPostalCode(QStringLiteral("打印")))
        return;
    const int postId = m_layout.page().postId;
    PrintChoice choice = ProgramPrinter::initialChoice(postId, PrinterAccess::anyInstalled());
    if (!PrintChoiceQuestion::ask(this, &choice))
        return;
    // A PDF file needs no printer; paper does. Unanswered on a computer
    // without printers, the choice is a PDF file nobody named.
    if (choice.toPdf() ? choice.pdfFile.isEmpty() : !PrinterAccess::anyInstalled()) {
        MessageBox::show(this, kNoPrinter, QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    // Named before anything is printed: what would print over the next item
    // or fall off the envelope.
    const QStringList misfits =
        ItemFit::plan(m_layout.page(), m_layout.items(), contents()).problems();
    if (!misfits.isEmpty() &&
        MessageBox::show(this, ItemFit::question(misfits), QStringLiteral("提示"), MsgIcon::Warning,
                         MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The print dialog was the question; without one, ask before paper moves.
    if (!choice.chosenInDialog &&
        MessageBox::show(
            this,
            QStringLiteral(
                "请按确认键开始信封打印，按取消键放弃打印！打印完毕请点击填写信封开具新的信封！"),
            QStringLiteral("提示"), MsgIcon::Information, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    // Read once after the last question, so the automatic save below stores the same texts that
    // were printed.
    const Envelope filled = envelope();
    ProgramPrinter::keep(postId, choice);
    // A job that did not print leaves the envelope unsaved and skips the automatic save.
    if (!EnvelopePrintJob::print(choice, m_layout, filled, this))
        return;
    markClean();
    if (choice.toPdf())
        PdfSavedNotice::show(this, choice.pdfFile);
    // Applies to a PDF file as well as to paper.
    if (EnvelopeSaver::autoSaveAfterPrinting()) {
        // Saved without a word; only a refusal is worth the operator's attention.
        const auto outcome = EnvelopeSaver::save(filled.fields());
        if (!outcome.saved)
            MessageBox::show(this, outcome.message.text, outcome.message.caption,
                             outcome.message.icon);
    }
}

void FrmPost::previewEnvelope()
{
    Q_EMIT previewRequested();
}

QImage FrmPost::envelopePicture() const
{
    return m_picBox->pixmap().toImage();
}

EnvelopeContents FrmPost::contents() const
{
    return EnvelopePrintout::contentsOf(envelope(), m_layout.items());
}

void FrmPost::printSettings()
{
    if (!PrinterAccess::anyInstalled()) {
        MessageBox::show(this, kNoPrinter, kProgramCaption, MsgIcon::Warning);
        return;
    }
    Q_EMIT printSettingsRequested();
    // Handlers connected directly have returned by now, so positions changed there are loaded and
    // shown. typeChosen is not used for this, as it would overwrite sender texts typed by hand.
    LoadLayout(QStringLiteral("New"));
}

void FrmPost::setTipsChoice(const QString& value)
{
    QString error;
    if (!FirstUseTips::store(value, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // Reloaded only after the choice has been stored, so that the settings in memory follow it; a
    // failed store leaves them as they are.
    SettingsNotices::reloadCommonSettings(this);
}

void FrmPost::SetChkTips()
{
    setTipsChoice(QStringLiteral("1 "));
}

void FrmPost::SetChkTips1()
{
    setTipsChoice(QStringLiteral("0 "));
}
