/*
 * Edits the print layout of one envelope type, working on the LayoutWorkingCopy that FrmPost
 * holds. Two data mappers carry values between the boxes and that copy, one for the page row and
 * one for the item chosen in the list; save and the calibration commands call submitAll first, so
 * that typed text is in the copy before it is used. Nudge boxes take relative moves, which
 * foldNudge works into the absolute boxes. save commits the copy, while closing goes through
 * discardAndReplace. eventFilter drives help texts, caption colours, folding and the choice of
 * feed direction by focus.
 */
#include "6-envelope/ui/FrmPrintSet.h"

#include "1-platform/MessageBox.h"
#include "1-platform/PrinterChooser.h"
#include "4-widgets/LinkLabel.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"
#include "6-envelope/CalibrationUpdate.h"
#include "6-envelope/EnvelopeType.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/NudgeFolding.h"
#include "6-envelope/PageRowModel.h"
#include "6-envelope/PrintFontList.h"
#include "6-envelope/PrintSetTexts.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PrintChoiceQuestion.h"
#include "6-envelope/ui/PrintSetPictures.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "6-envelope/ui/TypedTextDelegate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <optional>

using namespace PrintSetTexts;
using Col = LayoutWorkingCopy;

namespace {
const QString kItemCaptionSuffix = QStringLiteral("-打印位置设置(毫米)");

QLineEdit* edit(QWidget* parent, const char* name, int width = 60)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    return e;
}

// Editable, so that a value outside the list can be typed; NoInsert keeps such a value from being
// added to the list as an entry.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setFixedWidth(width);
    return c;
}

QLabel* printSetLabel(QWidget* parent, const QString& s, const char* name = nullptr)
{
    auto* l = new QLabel(s, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    // Move events then arrive without a pressed mouse button, which the highlighting in
    // eventFilter depends on.
    g->setMouseTracking(true);
    PaintStandardGrey(g);
    return g;
}

QPushButton* printSetButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // An auto-default button would be pressed by Enter typed in one of the dialog's boxes.
    b->setAutoDefault(false);
    b->setMinimumWidth(100);
    PaintStandardGrey(b);
    return b;
}

// "caption box unit" on one row of a grid.
void row(QGridLayout* grid, int r, int c, QLabel* caption, QWidget* box, QLabel* unit = nullptr)
{
    // One entry takes three columns, caption, box and unit, which is why a second entry on the
    // same row starts at column 3.
    grid->addWidget(caption, r, c, Qt::AlignRight);
    grid->addWidget(box, r, c + 1);
    if (unit)
        grid->addWidget(unit, r, c + 2);
}

// Carries the four boxes back from nudgeGrid in one value; the widgets belong to their Qt parent,
// not to this struct.
struct NudgeBoxes
{
    QLineEdit* left;
    QLineEdit* right;
    QLineEdit* up;
    QLineEdit* down;
};

// The four nudge boxes (左移, 右移 / 上移, 下移, in millimetres) in the first
// two rows of grid; captionPrefix leads each caption, the names are the boxes'.
NudgeBoxes nudgeGrid(QWidget* parent, QGridLayout* grid, const QString& captionPrefix,
                     const std::array<const char*, 4>& names)
{
    // The names are taken by position, so callers pass them in the order left, right, up, down.
    const NudgeBoxes boxes{edit(parent, names[0], 50), edit(parent, names[1], 50),
                           edit(parent, names[2], 50), edit(parent, names[3], 50)};
    const auto caption = [&](const char* move) {
        return printSetLabel(parent, captionPrefix + QString::fromUtf8(move));
    };
    const auto mm = [parent] { return printSetLabel(parent, QStringLiteral("毫米")); };
    row(grid, 0, 0, caption("左移"), boxes.left, mm());
    row(grid, 0, 3, caption("右移"), boxes.right, mm());
    row(grid, 1, 0, caption("上移"), boxes.up, mm());
    row(grid, 1, 3, caption("下移"), boxes.down, mm());
    return boxes;
}

// A box that takes the focus is in sight: its page of the settings comes to the front.
void showPageOf(QWidget* w)
{
    // Climbs from the widget to the tab page that holds it. QTabWidget keeps its pages inside an
    // inner stacked widget, so the tab widget is a page's grandparent, not its parent; indexOf
    // then confirms that w is itself a page. For a widget outside such pages the loop runs out and
    // changes nothing.
    for (; w && w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
            tabs && tabs->indexOf(w) >= 0) {
            tabs->setCurrentWidget(w);
            return;
        }
}
} // namespace

// form must not be null: its layout is taken in the initialiser list, before the later tests of
// m_form. The dialog edits that very copy, so changes reach the form's layout before they are
// saved.
FrmPrintSet::FrmPrintSet(FrmPost* form, QWidget* parent)
    : QDialog(parent ? parent : form), m_form(form), m_layout(&form->layout())
{
    setObjectName(QStringLiteral("FrmPrintSet"));
    setWindowTitle(QStringLiteral("打印定位设置"));
    setModal(true);
    // CustomizeWindowHint switches off the default title bar set, so title, close button and
    // maximise button are asked for one by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMouseTracking(true);
    buildControls();
    ApplyWindowLook(this, new CaptionSkin(this));

    // Opening: fonts, page boxes, feed direction, tips choice, item list, item boxes, help.
    fillFonts();
    // Comes after the fonts are filled in: an empty combo box makes its first entry current when
    // entries arrive, which would replace a font name already shown from the layout.
    bindControls();
    // Only an exact 2 is taken as portrait and shown without writing. Anything else counts as
    // landscape and is stored as 1 if it differs: a null value or 2.4, for example, becomes 1,
    // while a stored 1 is left alone.
    const QVariant direction = m_layout->pageValue(Col::FBillFangXiang);
    if (!direction.isNull() && direction.toInt() == 2 && direction.toDouble() == 2) {
        setDirection(2, false);
    } else {
        setDirection(1, true);
    }
    // setChecked does not emit clicked, so showing the stored choice does not run the handler that
    // calls the form.
    m_chkTips->setChecked(
        NudgeFolding::leadingNumber(m_layout->pageValue(Col::FSetting1).toString()) == 1);
    // List row r stands for layout row r; selectItem passes the row number straight to the layout,
    // so the list must not be sorted or filtered by itself.
    for (int r = 0; r < m_layout->itemCount(); ++r)
        m_listField->addItem(m_layout->itemValue(r, Col::FFieldCaption).toString());
    // Fills the item boxes for the first time; this needs the mappings made in bindControls.
    m_itemMapper->toFirst();
    if (m_listField->count() > 0)
        m_listField->setCurrentRow(0); // runs selectItem
    // The mapper already stands on row 0, so the call set off by setCurrentRow may find no change
    // of row. Forcing it sets the visibility of the spacing box for the first item too. With an
    // empty list the row is -1 and just the nudge boxes are cleared.
    selectItem(m_listField->currentRow(), true);

    m_memo->setText(kMemoOpening);
    m_printOfY->setToolTip(kTipPrintOfY);
    m_printOfX->setToolTip(kTipPrintOfX);
    m_printOfJJ->setToolTip(kTipPrintOfJJ);
    m_pageWidth->setToolTip(kMemoWidth);
    m_pageHeight->setToolTip(kMemoHeight);
    m_pageSetLeft->setToolTip(kTipPageSetLeft);
    m_pageSetTop->setToolTip(kTipPageSetTop);
    m_listField->setToolTip(kTipList);
    m_fontSize->setToolTip(kTipFontSize);
    m_fontName->setToolTip(kTipFontName);
    m_len->setToolTip(kTipLen);
    m_print->setToolTip(kTipPrint);
    m_cmdOk->setToolTip(kTipOk);
    m_label11->setToolTip(kTipLabel11);
    m_label18->setToolTip(kTipLabel18);
    m_label21->setToolTip(kTipLabel21);
    m_cmdCalibrate->setToolTip(kTipCalibrate);
    m_cmdCalibratePreview->setToolTip(kTipCalibratePreview);
    m_cmdCalibrateReadings->setToolTip(kTipCalibrateReadings);
    // Turns the captions of four groups black, so the red caption for the item group has to be set
    // after it.
    pointerOver(PointerZone::Background);
    setCaptionColour(m_fraItem, Qt::red);
    m_listField->setFocus();
    fitToScreen();
}

// Runs at the end of the constructor, when the widgets have their texts and their size hints can
// be relied on.
void FrmPrintSet::fitToScreen()
{
    // On a screen too narrow for one row of buttons (a 1366x768 screen at
    // 200 %), the three that end the work take a row of their own below.
    const int room = WindowRoom(this).width() - layout()->contentsMargins().left() -
                     layout()->contentsMargins().right();
    if (m_buttonRow->minimumSize().width() > room) {
        // The stretch goes in first, so that the three buttons stand at the right of their new
        // row, as they did in the old one.
        m_buttonRowEnd->addStretch();
        for (QPushButton* b : {m_command2, m_cmdOk, m_cmdClose}) {
            m_buttonRow->removeWidget(b);
            m_buttonRowEnd->addWidget(b);
        }
    }
    // Everything in sight where the screen allows it, else the settings
    // scroll: the buttons and the function note keep their room.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the scroll bar is counted in from the start, so that a vertical bar, when it
    // appears, does not cover the settings or call for a horizontal one. With a content width of
    // 900, a bar of 17 and margins of 9 and 9, wide is 935; if the button row makes the window's
    // own hint 1000, then 1000 is used.
    const QMargins margins = layout()->contentsMargins();
    const int wide = m_fraMain->sizeHint().width() + scrollBar + margins.left() + margins.right();
    FitWindowToScreen(this, m_scroll, QSize(qMax(wide, sizeHint().width()), sizeHint().height()));
}

// Creates the widgets and connects them, but puts no layout values in them. The list is still
// empty while the signals are connected, so selectItem cannot run before bindControls has made the
// mappers it uses.
void FrmPrintSet::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    m_fraMain = group(this, "Frame1", QStringLiteral("票据打印定位设置"));
    // The settings scroll only on a screen smaller than 1366x768 at 150 %;
    // the buttons and the function note below them stay in sight.
    m_scroll = new FitScrollArea(m_fraMain, this);
    m_scroll->setObjectName(QStringLiteral("ScrollSettings"));
    outer->addWidget(m_scroll, 1);
    // Two pages: the items with their positions, and the whole envelope
    // (offset, size, feed), so that each fits a 1366x768 screen at 150 %.
    auto* tabs = new QTabWidget(m_fraMain);
    tabs->setObjectName(QStringLiteral("TabSettings"));
    auto* itemsPage = new QWidget;
    itemsPage->setObjectName(QStringLiteral("TabItems"));
    auto* envelopePage = new QWidget;
    envelopePage->setObjectName(QStringLiteral("TabEnvelope"));
    for (QWidget* page : {itemsPage, envelopePage})
        PaintStandardGrey(page);
    tabs->addTab(itemsPage, QStringLiteral("打印明细项目位置"));
    tabs->addTab(envelopePage, QStringLiteral("整体偏移、票据大小和进纸方向"));
    auto* main = new QVBoxLayout(m_fraMain);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(tabs);

    // First page, left: the item list.
    m_fraList = group(itemsPage, "Frame2", QStringLiteral("打印明细项目列表(以毫米为单位)"));
    auto* listLayout = new QVBoxLayout(m_fraList);
    m_listField = new QListWidget(m_fraList);
    m_listField->setObjectName(QStringLiteral("ListField"));
    m_listField->setFixedWidth(150);
    listLayout->addWidget(m_listField);

    // Beside it: the chosen item, its place on the left, its font on the right.
    m_fraItem =
        group(itemsPage, "FraItem", QStringLiteral("打印明细项目在票据上打印位置设置(毫米)"));
    auto* itemColumns = new QGridLayout(m_fraItem);
    auto* place = new QGridLayout;
    // The nudge group spans six columns, the width of two caption, box and unit entries, so the
    // absolute boxes line up below it.
    m_fraNudge = group(m_fraItem, "FraNudge", QStringLiteral("打印位置微调"));
    const NudgeBoxes itemNudge =
        nudgeGrid(m_fraNudge, new QGridLayout(m_fraNudge), QString(),
                  {"TxtPrintOfXLeft", "TxtPrintOfXRight", "TxtPrintOfYTop", "TxtPrintOfYBottom"});
    m_xLeft = itemNudge.left;
    m_xRight = itemNudge.right;
    m_yTop = itemNudge.up;
    m_yBottom = itemNudge.down;
    place->addWidget(m_fraNudge, 0, 0, 1, 6);

    m_printOfX = edit(m_fraItem, "TxtPrintOfX");
    m_printOfY = edit(m_fraItem, "TxtPrintOfY");
    m_len = edit(m_fraItem, "TxtLen");
    m_printOfJJ = edit(m_fraItem, "TxtPrintOfJJ");
    m_lblJianJu = printSetLabel(m_fraItem, QStringLiteral("邮编间距"), "LblJianJu");
    m_lblJianJuUnit = printSetLabel(m_fraItem, QStringLiteral("毫米"), "LblJianJuUnit");
    row(place, 1, 0, printSetLabel(m_fraItem, QStringLiteral("距左端")), m_printOfX,
        printSetLabel(m_fraItem, QStringLiteral("毫米")));
    row(place, 1, 3, printSetLabel(m_fraItem, QStringLiteral("距顶端")), m_printOfY,
        printSetLabel(m_fraItem, QStringLiteral("毫米")));
    row(place, 2, 0, printSetLabel(m_fraItem, QStringLiteral("换行打印")), m_len,
        printSetLabel(m_fraItem, QStringLiteral("个字")));
    row(place, 2, 3, m_lblJianJu, m_printOfJJ, m_lblJianJuUnit);
    place->setRowStretch(3, 1);
    itemColumns->addLayout(place, 0, 0);

    QStringList sizes;
    // Gives the 21 whole sizes from 5 to 25; others can be typed, as the box is editable.
    for (int s = 5; s <= 25; ++s)
        sizes << QString::number(s);
    m_fontName = combo(m_fraItem, "CboFontName", {}, 160);
    m_fontSize = combo(m_fraItem, "CboFontSize", sizes, 80);
    m_print = combo(m_fraItem, "CboPrint", {QStringLiteral("打印"), QStringLiteral("不打印")}, 80);
    auto* font = new QGridLayout;
    font->addWidget(printSetLabel(m_fraItem, QStringLiteral("该明细项目打印字体     ")), 0, 0, 1,
                    2);
    font->addWidget(m_fontName, 1, 0, 1, 2);
    row(font, 2, 0, printSetLabel(m_fraItem, QStringLiteral("该明细项目打印字号")), m_fontSize);
    row(font, 3, 0, printSetLabel(m_fraItem, QStringLiteral("是否打印该明细项目")), m_print);
    font->setRowStretch(4, 1);
    itemColumns->addLayout(font, 0, 1);
    // Hidden, yet needed: the item mapper writes the caption of the current item into it, and its
    // textChanged signal then renames the item group through itemCaptionChanged.
    m_listName = edit(m_fraItem, "TxtListName");
    m_listName->hide();
    m_chkTips = new QCheckBox(QStringLiteral("开票界面隐藏我第一次使用的提示"), m_fraItem);
    m_chkTips->setObjectName(QStringLiteral("ChkTips"));
    PaintStandardGrey(m_chkTips);
    itemColumns->addWidget(m_chkTips, 1, 0);
    m_label18 = new LinkLabel(QStringLiteral(">>点击此处查看如何进行打印位置微调"), m_fraItem);
    m_label18->setObjectName(QStringLiteral("Label18"));
    itemColumns->addWidget(m_label18, 1, 1);
    itemColumns->setColumnStretch(2, 1);

    auto* items = new QHBoxLayout(itemsPage);
    items->addWidget(m_fraList);
    items->addWidget(m_fraItem, 1);

    // Second page, left: the whole-page offset, and the size below it.
    m_fraPage =
        group(envelopePage, "FraPage", QStringLiteral("票据打印整体偏移设置(以毫米为单位)"));
    auto* page = new QGridLayout(m_fraPage);
    const NudgeBoxes pageNudge =
        nudgeGrid(m_fraPage, page, QStringLiteral("票据整体"),
                  {"TxtPageLeft", "TxtPageRight", "TxtPageTop", "TxtPageBottom"});
    m_pageLeft = pageNudge.left;
    m_pageRight = pageNudge.right;
    m_pageTop = pageNudge.up;
    m_pageBottom = pageNudge.down;
    m_pageSetLeft = edit(m_fraPage, "TxtPageSetLeft");
    m_pageSetTop = edit(m_fraPage, "TxtPageSetTop");
    // A placeholder is not text: the box looks like 0 but stays empty, and foldNudge treats it as
    // no move.
    for (QLineEdit* nudge : {m_pageLeft, m_pageRight, m_pageTop, m_pageBottom})
        nudge->setPlaceholderText(QStringLiteral("0"));
    for (QLineEdit* total : {m_pageSetLeft, m_pageSetTop})
        total->setFrame(false);
    row(page, 2, 0, printSetLabel(m_fraPage, QStringLiteral("总量 水平移动(左右)")), m_pageSetLeft);
    row(page, 2, 3, printSetLabel(m_fraPage, QStringLiteral("垂直移动(上下)")), m_pageSetTop);
    m_label21 = new LinkLabel(QStringLiteral(">>点击此处查看信封打印整体偏移设置方法"), m_fraPage);
    m_label21->setObjectName(QStringLiteral("Label21"));
    page->addWidget(m_label21, 3, 0, 1, 6);

    m_fraSize = group(envelopePage, "FraSize", QStringLiteral("票据大小设置："));
    auto* size = new QGridLayout(m_fraSize);
    m_pageWidth = edit(m_fraSize, "TxtPageWidth");
    m_pageHeight = edit(m_fraSize, "TxtPageHeigth");
    row(size, 0, 0, printSetLabel(m_fraSize, QStringLiteral("票据宽度：")), m_pageWidth,
        printSetLabel(m_fraSize, QStringLiteral("毫米")));
    row(size, 0, 3, printSetLabel(m_fraSize, QStringLiteral("票据高度：")), m_pageHeight,
        printSetLabel(m_fraSize, QStringLiteral("毫米")));
    size->setColumnStretch(6, 1);

    // To their right, the feed direction: the two choices beside the picture
    // of the one chosen.
    m_fraDirection = group(envelopePage, "FraDirection", QStringLiteral("打印进纸方向设置"));
    auto* dir = new QGridLayout(m_fraDirection);
    m_landscape = new QRadioButton(QStringLiteral("横向打印"), m_fraDirection);
    m_landscape->setObjectName(QStringLiteral("OptLandscape"));
    m_portrait = new QRadioButton(QStringLiteral("纵向打印"), m_fraDirection);
    m_portrait->setObjectName(QStringLiteral("OptPortrait"));
    PaintStandardGrey(m_landscape);
    PaintStandardGrey(m_portrait);
    m_picPage0 = new QLabel(m_fraDirection);
    m_picPage0->setObjectName(QStringLiteral("PicPage0"));
    m_picPage0->setPixmap(PrintSetPictures::feedDirection(true));
    m_picPage1 = new QLabel(m_fraDirection);
    m_picPage1->setObjectName(QStringLiteral("PicPage1"));
    m_picPage1->setPixmap(PrintSetPictures::feedDirection(false));
    dir->addWidget(m_landscape, 0, 0);
    dir->addWidget(m_portrait, 1, 0);
    // Both pictures lie in the same grid cells; setDirection shows one and hides the other.
    dir->addWidget(m_picPage0, 0, 1, 3, 1);
    dir->addWidget(m_picPage1, 0, 1, 3, 1);
    dir->addWidget(printSetLabel(m_fraDirection, QStringLiteral("进纸方向"), "LblFeed"), 3, 1,
                   Qt::AlignCenter);
    m_label11 = new LinkLabel(QStringLiteral(">>如何在打印机上放置"), m_fraDirection);
    m_label11->setObjectName(QStringLiteral("Label11"));
    dir->addWidget(m_label11, 3, 0);
    dir->setRowStretch(2, 1);

    auto* whole = new QGridLayout(envelopePage);
    whole->addWidget(m_fraPage, 0, 0);
    whole->addWidget(m_fraSize, 1, 0);
    whole->addWidget(m_fraDirection, 0, 1, 2, 1);
    whole->setRowStretch(2, 1);
    whole->setColumnStretch(2, 1);

    // Buttons and the function note.
    auto* buttons = m_buttonRow = new QHBoxLayout;
    // Stays empty unless fitToScreen moves the last three buttons into it.
    m_buttonRowEnd = new QHBoxLayout;
    m_cmdPrintSel = printSetButton(this, "CmdPrintSel", QStringLiteral("打印机设置…"));
    m_command2 = printSetButton(this, "Command2", QStringLiteral("调整说明"));
    QPalette reddish = m_command2->palette();
    reddish.setColor(QPalette::Button, QColor(255, 192, 192));
    m_command2->setPalette(reddish);
    m_command2->setAutoFillBackground(true);
    m_cmdOk = printSetButton(this, "CmdOk", QStringLiteral("保存设置"));
    m_cmdClose = printSetButton(this, "CmdClose", QStringLiteral("退    出"));
    m_cmdCalibrate = printSetButton(this, "CmdCalibrate", QStringLiteral("打印校准页"));
    m_cmdCalibratePreview =
        printSetButton(this, "CmdCalibratePreview", QStringLiteral("预览校准页"));
    m_cmdCalibrateReadings =
        printSetButton(this, "CmdCalibrateReadings", QStringLiteral("输入校准读数"));
    buttons->addWidget(m_cmdPrintSel);
    QPushButton* types = printSetButton(this, "CmdEnvelopeTypes", QStringLiteral("信封类型管理…"));
    buttons->addWidget(types);
    // The dialog just reports the wish; opening the window is left to whoever is connected to the
    // signal.
    connect(types, &QPushButton::clicked, this, [this] { Q_EMIT envelopeTypesRequested(); });
    buttons->addWidget(m_cmdCalibrate);
    buttons->addWidget(m_cmdCalibratePreview);
    buttons->addWidget(m_cmdCalibrateReadings);
    buttons->addStretch();
    buttons->addWidget(m_command2);
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdClose);
    outer->addLayout(buttons);
    outer->addLayout(m_buttonRowEnd);
    auto* memoCaption = printSetLabel(this, QStringLiteral("功能说明："), "LblMemoCaption");
    QPalette red = memoCaption->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    memoCaption->setPalette(red);
    outer->addWidget(memoCaption);
    m_memo = printSetLabel(this, QString(), "LblMemo");
    m_memo->setWordWrap(true);
    // Reserves three lines, so that changing between shorter and longer help texts does not shift
    // the layout above.
    m_memo->setMinimumHeight(3 * m_memo->fontMetrics().lineSpacing());
    m_memo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(m_memo);

    connect(m_cmdOk, &QPushButton::clicked, this, &FrmPrintSet::save);
    connect(m_cmdClose, &QPushButton::clicked, this, &FrmPrintSet::exitDiscarding);
    connect(m_cmdPrintSel, &QPushButton::clicked, this, &FrmPrintSet::choosePrinter);
    connect(m_command2, &QPushButton::clicked, this,
            [this] { MessageBox::information(this, adjustmentHelp()); });
    connect(m_label11, &LinkLabel::clicked, this, [this] { Q_EMIT illustrationRequested(1); });
    connect(m_label21, &LinkLabel::clicked, this, [this] { Q_EMIT illustrationRequested(2); });
    connect(m_label18, &LinkLabel::clicked, this, [this] { Q_EMIT illustrationRequested(3); });
    connect(m_cmdCalibrate, &QPushButton::clicked, this, &FrmPrintSet::printCalibrationSheet);
    // The boxes are submitted before the signal goes out, so that a receiver reading the layout
    // finds what was just typed.
    connect(m_cmdCalibratePreview, &QPushButton::clicked, this, [this] {
        submitAll();
        Q_EMIT calibrationPreviewRequested();
    });
    connect(m_cmdCalibrateReadings, &QPushButton::clicked, this, [this] {
        submitAll();
        Q_EMIT calibrationReadingsRequested();
    });
    connect(m_listField, &QListWidget::currentRowChanged, this, [this](int r) { selectItem(r); });
    // clicked comes from the operator, not from setChecked, so the setChecked call inside
    // setDirection does not lead back here.
    connect(m_landscape, &QRadioButton::clicked, this, [this] { setDirection(1, true); });
    connect(m_portrait, &QRadioButton::clicked, this, [this] { setDirection(2, true); });
    connect(m_chkTips, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_form)
            return;
        if (checked)
            m_form->SetChkTips();
        else
            m_form->SetChkTips1();
    });
    // textChanged rather than textEdited, because the text is put in by the mapper and not typed.
    connect(m_listName, &QLineEdit::textChanged, this, &FrmPrintSet::itemCaptionChanged);

    // These are watched for focus and keys: help texts, the direction choice and nudge folding
    // start from eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_xLeft,     m_xRight,    m_yTop,       m_yBottom,   m_pageLeft,
             m_pageRight, m_pageTop,   m_pageBottom, m_printOfX,  m_printOfY,
             m_len,       m_printOfJJ, m_fontName,   m_fontSize,  m_print,
             m_listField, m_landscape, m_portrait,   m_pageWidth, m_pageHeight})
        w->installEventFilter(this);
    // The groups are watched for mouse movement, which decides the highlighted caption and link.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fraMain, m_fraList, m_fraItem, m_fraNudge,
                                                      m_fraPage, m_fraSize, m_fraDirection})
        w->installEventFilter(this);
    // The dialog filters its own events as well, so that the pointer over its bare margin counts
    // as background.
    installEventFilter(this);
    setTabOrder(m_listField, m_xLeft);
}

// Reads the installed families when the window is built, passing on the full list together with
// those that support simplified Chinese.
void FrmPrintSet::fillFonts()
{
    m_fontName->addItems(PrintFontList::filter(
        QFontDatabase::families(), QFontDatabase::families(QFontDatabase::SimplifiedChinese)));
}

// Ties the boxes to the layout. Under the mapper's default policy a box is written to the model
// when it loses the focus or Enter is pressed in it; a box still being edited needs an explicit
// submit.
void FrmPrintSet::bindControls()
{
    m_pageModel = new PageRowModel(m_layout, this);
    m_pageMapper = new QDataWidgetMapper(this);
    m_pageMapper->setModel(m_pageModel);
    // Each mapper gets its own delegate. A shared one would send its commit signals to both
    // mappers, and each would react to the other's boxes.
    m_pageMapper->setItemDelegate(new TypedTextDelegate(
        {Col::FBillWidth, Col::FBillHeight, Col::FBillLeft, Col::FBillTop}, m_pageMapper));
    m_pageMapper->addMapping(m_pageWidth, Col::FBillWidth);
    m_pageMapper->addMapping(m_pageHeight, Col::FBillHeight);
    m_pageMapper->addMapping(m_pageSetLeft, Col::FBillLeft);
    m_pageMapper->addMapping(m_pageSetTop, Col::FBillTop);
    // Comes after the mappings, since moving to the row is what fills the mapped boxes.
    m_pageMapper->toFirst();

    m_itemMapper = new QDataWidgetMapper(this);
    m_itemMapper->setModel(m_layout);
    m_itemMapper->setItemDelegate(new TypedTextDelegate(
        {Col::FFieldFontSize, Col::FPrintOfX, Col::FPrintOfY, Col::FPrintOfJJ, Col::FPrintOfSize},
        m_itemMapper));
    m_itemMapper->addMapping(m_fontName, Col::FFieldFontName);
    m_itemMapper->addMapping(m_fontSize, Col::FFieldFontSize);
    m_itemMapper->addMapping(m_printOfX, Col::FPrintOfX);
    m_itemMapper->addMapping(m_printOfJJ, Col::FPrintOfJJ);
    m_itemMapper->addMapping(m_printOfY, Col::FPrintOfY);
    m_itemMapper->addMapping(m_len, Col::FPrintOfSize);
    m_itemMapper->addMapping(m_print, Col::FNotPrint);
    m_itemMapper->addMapping(m_listName, Col::FFieldCaption);
    // An entry picked from a list is a finished edit.
    for (QComboBox* c : {m_fontName, m_fontSize, m_print})
        connect(c, &QComboBox::activated, m_itemMapper, &QDataWidgetMapper::submit);
}

// Brings the layout up to date with what stands in the boxes, including the one that still has the
// focus. Text in a nudge box is not covered: it counts once foldNudge has worked it into its
// target.
void FrmPrintSet::submitAll()
{
    m_pageMapper->submit();
    m_itemMapper->submit();
}

// Shows another item in the boxes. force loads the row again even when the mapper already stands
// on it, as needed after the layout has been saved or read anew.
void FrmPrintSet::selectItem(int row, bool force)
{
    if (row >= 0 && row < m_layout->itemCount() && (force || m_itemMapper->currentIndex() != row)) {
        m_itemMapper->submit(); // what was typed belongs to the item shown so far
        m_itemMapper->setCurrentIndex(row);
        const QString name = m_layout->itemValue(row, Col::FFieldName).toString();
        // Only these two fields have a spacing between postcode boxes; for other items the box,
        // its caption and its unit disappear together.
        const bool postal =
            name == QLatin1String("ZuziZozoInput1") || name == QLatin1String("ZuziZozoInput2");
        m_printOfJJ->setVisible(postal);
        m_lblJianJu->setVisible(postal);
        m_lblJianJuUnit->setVisible(postal);
    }
    // A move typed for the previous item must not be applied to the new one. This runs even when
    // the row is unchanged or -1, and clear() by itself folds nothing, since folding starts from
    // key and focus events.
    for (QLineEdit* nudge : {m_xLeft, m_xRight, m_yTop, m_yBottom}) {
        nudge->setPlaceholderText(QStringLiteral("0"));
        nudge->clear();
    }
}

// Follows the hidden caption box: an item named 收件人 gives the title "收件人-打印位置设置(毫米)".
void FrmPrintSet::itemCaptionChanged(const QString& caption)
{
    m_fraItem->setTitle(caption + kItemCaptionSuffix);
    setCaptionColour(m_fraItem, Qt::red);
}

// Guards the casts to QLineEdit in eventFilter as well as the folding, so a new nudge box has to
// be added here and in foldNudge.
bool FrmPrintSet::isNudgeBox(const QObject* o) const
{
    return o == m_xLeft || o == m_xRight || o == m_yTop || o == m_yBottom || o == m_pageLeft ||
           o == m_pageRight || o == m_pageTop || o == m_pageBottom;
}

// Works a relative move into the absolute value it belongs to. The caller must pass one of the
// eight nudge boxes, since the last branch takes whatever is left as a vertical move of the whole
// page.
void FrmPrintSet::foldNudge(QLineEdit* nudge)
{
    QLineEdit* target = nullptr;
    auto direction = NudgeFolding::Direction::Add;
    if (nudge == m_xLeft || nudge == m_xRight)
        target = m_printOfX;
    else if (nudge == m_yTop || nudge == m_yBottom)
        target = m_printOfY;
    else if (nudge == m_pageLeft || nudge == m_pageRight)
        target = m_pageSetLeft;
    else
        target = m_pageSetTop;
    // Left and up reduce the distance from the edge, right and down increase it. With 20 in 距左端, a
    // 2 in 左移 is folded as 20 - 2 = 18, and a 2 in 右移 as 20 + 2 = 22.
    if (nudge == m_xLeft || nudge == m_yTop || nudge == m_pageLeft || nudge == m_pageTop)
        direction = NudgeFolding::Direction::Subtract;

    const NudgeFolding::Result r = NudgeFolding::fold(nudge->text(), target->text(), direction);
    if (nudge->text() != r.nudgeText)
        nudge->setText(r.nudgeText);
    if (!r.valid) {
        MessageBox::information(this, kBadNudge);
        // Folding can run inside a FocusOut event, while the focus is still on its way to the next
        // box; waiting for the event loop lets that move finish before the focus is taken back.
        // With the box as context, the call is dropped if the box is destroyed meanwhile.
        QTimer::singleShot(0, nudge, [nudge] { nudge->setFocus(); });
        return;
    }
    if (r.targetText == target->text())
        return; // an empty box: nothing to fold
    // Text set by code does not reach the model by itself, hence the submit that follows, on the
    // mapper that owns the target.
    target->setText(r.targetText);
    if (target == m_printOfX || target == m_printOfY)
        m_itemMapper->submit();
    else
        m_pageMapper->submit();
}

// Code 2 is portrait; other codes are shown as landscape. writeChange is false when a stored value
// is merely displayed, so that showing a layout does not alter it.
void FrmPrintSet::setDirection(int code, bool writeChange)
{
    if (writeChange) {
        const QVariant now = m_layout->pageValue(Col::FBillFangXiang);
        // Skips the write when the value is already there, so choosing the same direction again
        // leaves the layout untouched.
        if (now.isNull() || now.toDouble() != code)
            m_layout->setPageValue(Col::FBillFangXiang, code);
    }
    (code == 2 ? m_portrait : m_landscape)->setChecked(true);
    m_picPage0->setVisible(code == 2);
    m_picPage1->setVisible(code != 2);
}

// Entering a direction button by key or mouse already counts as choosing it: the value is stored
// here, without waiting for a click.
void FrmPrintSet::directionFocused(QRadioButton* option)
{
    m_memo->setText(kMemoDirection);
    const bool portrait = option == m_portrait;
    setDirection(portrait ? 2 : 1, true);
    // Closing this message gives the focus back with the active-window reason, which eventFilter
    // passes over; otherwise the advice would appear again and again.
    MessageBox::information(this, portrait ? kAdvicePortrait : kAdviceLandscape);
}

// Returns true only when both page and items are committed; applyReadings relies on this before it
// touches other types.
bool FrmPrintSet::save()
{
    submitAll();
    QString error;
    // This copy was read when the window opened; a type saved since (its
    // layout by hand in 信封类型管理) is not overwritten with it.
    if (m_layout->changedElsewhere(&error)) {
        MessageBox::information(this, changedElsewhere(typeName()));
        // The copy is replaced by what is stored now, so the operator's unsaved entries are given
        // up and have to be made again on the new values.
        reloadLayout();
        return false;
    }
    // error can be set although changedElsewhere returned false, which means the check itself
    // failed. The conditions run from left to right and stop at the first failure: after a failed
    // check nothing is committed, and after a failed page commit the items are not tried.
    if (!error.isEmpty() || !m_layout->commitPage(&error) || !m_layout->commitItems(&error)) {
        MessageBox::information(this, kSaveFailed);
        return false;
    }
    if (m_form)
        m_form->SetControlInfo(QStringLiteral("Edit"));
    // Forced, to show the item again from the committed layout and to empty its nudge boxes.
    selectItem(m_listField->currentRow(), true);
    MessageBox::information(this, saveDone(), kFreeCaption);
    return true;
}

QString FrmPrintSet::typeName() const
{
    const int postId = m_layout->page().postId;
    for (const EnvelopeType& type : EnvelopeType::all())
        if (type.postId == postId)
            return type.templateName;
    // Used when the layout's id is not among the known types: id 7 would give "信封类型 7", so
    // messages and the sheet still have a name.
    return QStringLiteral("信封类型 %1").arg(postId);
}

// Built from the layout as it stands, without submitting the boxes; the button for the readings
// calls submitAll before it emits its signal.
CalibrationSheet FrmPrintSet::calibrationSheet() const
{
    return CalibrationSheet::build(typeName(), m_layout->page(), m_layout->items());
}

// Without a form the result is a null image.
QImage FrmPrintSet::envelopePicture() const
{
    return m_form ? m_form->envelopePicture() : QImage();
}

// Returns true only if the sheet was printed. Cancelling the question returns false without a
// message.
bool FrmPrintSet::printCalibrationSheet()
{
    submitAll();
    // Where to, as for an envelope: a printer (the one its readings will
    // belong to) or a PDF file.
    const int postId = m_layout->page().postId;
    PrintChoice choice = ProgramPrinter::initialChoice(postId, PrinterAccess::anyInstalled());
    if (!PrintChoiceQuestion::ask(this, &choice))
        return false;
    // The test depends on the destination: a PDF needs a file name, and a printer needs at least
    // one installed. An installed printer is therefore not required for PDF output.
    if (choice.toPdf() ? choice.pdfFile.isEmpty() : !PrinterAccess::anyInstalled()) {
        MessageBox::show(this,
                         QStringLiteral("您的计算机没有安装打印机，请安装打印机后再进行此操作！"),
                         QStringLiteral("提示"), MsgIcon::Warning);
        return false;
    }
    // Done before printing, so the choice is passed on even if the printing then fails.
    ProgramPrinter::keep(postId, choice);
    // The printer belongs to this method and is released on return; the print job borrows the
    // pointer.
    const std::unique_ptr<QPrinter> printer = PrinterAccess::printerFor(choice);
    const bool printed =
        EnvelopePrintJob::printCalibrationSheet(printer.get(), *m_layout, typeName(), this);
    if (printed)
        MessageBox::information(this, kCalibrationPrinted);
    return printed;
}

QString FrmPrintSet::printerName() const
{
    return ProgramPrinter::forType(m_layout->page().postId);
}

// Lists the types that share this type's printer, leaving out the type itself.
QList<QPair<int, QString>> FrmPrintSet::otherTypesOnPrinter() const
{
    QList<QPair<int, QString>> others;
    const QString printer = printerName();
    // Without this stop an empty name would equal the empty name of other types with no printer,
    // and they would be listed as sharing one.
    if (printer.isEmpty())
        return others;
    const int postId = m_layout->page().postId;
    for (const EnvelopeType& type : EnvelopeType::all())
        if (type.postId != postId && ProgramPrinter::forType(type.postId) == printer)
            others.append({type.postId, type.templateName});
    return others;
}

// Folds the entered readings into this type, saves it, and on request passes them on to the other
// types of the same printer.
bool FrmPrintSet::applyReadings(const CalibrationReadings::Entered& entered, bool allTypesOfPrinter)
{
    // The readings have to be folded onto the values in the boxes, including one just typed.
    submitAll();
    const CalibrationUpdate::Folded folded = CalibrationUpdate::fold(*m_layout, entered);
    if (!folded.valid) {
        MessageBox::information(this, folded.message);
        return false;
    }
    // Refills the boxes from the layout. save starts by submitting the boxes, so without this step
    // their old text would be written back over the folded values.
    m_pageMapper->revert();
    m_itemMapper->revert();
    // If this type was not saved, for instance because it was changed elsewhere, the other types
    // are left alone.
    if (!save())
        return false;
    if (!allTypesOfPrinter)
        return true;
    QList<CalibrationUpdate::OtherType> others;
    for (const auto& [id, name] : otherTypesOnPrinter())
        others.append({id, name});
    const CalibrationUpdate::Shared shared =
        CalibrationUpdate::shareWithPrinter(folded, printerName(), others);
    if (shared.failed)
        MessageBox::error(this, shared.message); // this type is saved; the others stay
    else if (!shared.message.isEmpty())
        MessageBox::information(this, shared.message);
    // The result speaks for this type alone, so it is true even when passing the readings on has
    // failed.
    return true;
}

// Reads the type anew and shows it, keeping the selected row where possible. What stood in the
// boxes is dropped, not submitted.
void FrmPrintSet::reloadLayout()
{
    // The ids and the row are copied first, because loading replaces the layout's contents and the
    // list is cleared further down.
    const PrintLayout page = m_layout->page();
    const int row = m_listField->currentRow();
    QString error;
    // Items are not loaded if the page fails. After the message the method goes on, so that the
    // window shows whatever the layout holds.
    if (!m_layout->loadPage(page.postId, &error) || !m_layout->loadItems(page.postItemId, &error))
        MessageBox::error(this, error);
    m_pageMapper->toFirst();
    const QVariant direction = m_layout->pageValue(Col::FBillFangXiang);
    // Shown without writing, so that a layout just read does not count as edited.
    setDirection(direction.toInt() == 2 ? 2 : 1, false);
    // clear and setCurrentRow would emit currentRowChanged and run selectItem, whose submit would
    // put the old box texts into the rows just read.
    m_listField->blockSignals(true);
    m_listField->clear();
    for (int r = 0; r < m_layout->itemCount(); ++r)
        m_listField->addItem(m_layout->itemValue(r, Col::FFieldCaption).toString());
    // Keeps the row within the new list: row 5 of a list that now has 3 items becomes 2, and -1
    // becomes 0. The inner max keeps the upper bound at 0 for an empty list, as clamp needs a
    // lower bound no greater than the upper one.
    m_listField->setCurrentRow(std::clamp(row, 0, std::max(0, m_layout->itemCount() - 1)));
    m_listField->blockSignals(false);
    // The boxes show the rows read now before anything is taken from them.
    m_itemMapper->setCurrentIndex(m_listField->currentRow());
    // The submit inside is harmless by now, as the boxes hold the values of this same row; the
    // forced call sets the spacing box and clears the nudges.
    selectItem(m_listField->currentRow(), true);
    if (m_form)
        m_form->SetControlInfo(QStringLiteral("Edit"));
}

void FrmPrintSet::discardAndReplace()
{
    // One exit can come through here several times: the exit button discards and calls close,
    // closeEvent discards again, and QDialog's own closeEvent calls reject. The flag lets the work
    // be done once.
    if (m_discarded)
        return;
    m_discarded = true;
    m_layout->discardPage();
    m_layout->discardItems();
    if (m_form)
        m_form->SetControlInfo(QStringLiteral("Edit"));
}

void FrmPrintSet::exitDiscarding()
{
    discardAndReplace();
    close();
}

// Reached by Esc, which closes a dialog without going through the exit button.
void FrmPrintSet::reject()
{
    discardAndReplace();
    QDialog::reject();
}

// Reached by the title bar's close button; discarding comes before the base class closes the
// window.
void FrmPrintSet::closeEvent(QCloseEvent* event)
{
    discardAndReplace();
    QDialog::closeEvent(event);
}

void FrmPrintSet::choosePrinter()
{
    MessageBox::information(this, printerWarning(), kFreeCaption);
    const QString printer = PrinterChooser::choosePrinter(this);
    // An empty name means nothing was chosen; the printer remembered for this type stays.
    if (printer.isEmpty())
        return;
    // This type's printer, in the program's own settings: the system's default
    // printer, which every other program uses, stays as it is.
    ProgramPrinter::remember(m_layout->page().postId, printer);
}

// The group must already have its object name, because the style rule selects by it: a red FraItem
// gets "QGroupBox#FraItem::title { color: #ff0000; }". Naming the group also keeps the rule away
// from a group nested in it, such as FraNudge.
void FrmPrintSet::setCaptionColour(QGroupBox* group, const QColor& colour)
{
    group->setProperty("captionColor", colour);
    group->setStyleSheet(QStringLiteral("QGroupBox#%1::title { color: %2; }")
                             .arg(group->objectName(), colour.name()));
}

// Clears the highlights first and then sets those of one zone, so no earlier zone has to be
// remembered. The size group has no help link, so just its caption changes.
void FrmPrintSet::pointerOver(PointerZone zone)
{
    for (LinkLabel* link : {m_label11, m_label18, m_label21})
        link->setHot(false);
    for (QGroupBox* g : {m_fraDirection, m_fraSize, m_fraItem, m_fraPage})
        setCaptionColour(g, Qt::black);
    switch (zone) {
    case PointerZone::Background:
        break;
    case PointerZone::DirectionGroup:
        m_label11->setHot(true);
        setCaptionColour(m_fraDirection, Qt::red);
        break;
    case PointerZone::ItemGroup:
        m_label18->setHot(true);
        setCaptionColour(m_fraItem, Qt::red);
        break;
    case PointerZone::PageGroup:
        m_label21->setHot(true);
        setCaptionColour(m_fraPage, Qt::red);
        break;
    case PointerZone::SizeGroup:
        setCaptionColour(m_fraSize, Qt::red);
        break;
    }
}

// Handles events for the widgets registered in buildControls. Returning true ends an event here;
// the other cases go on to the base class, so that the boxes keep their normal behaviour.
bool FrmPrintSet::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // Handled where the pointer is; the groups and window behind must not undo it.
        std::optional<PointerZone> zone;
        if (watched == this || watched == m_fraMain || watched == m_fraList)
            zone = PointerZone::Background;
        else if (watched == m_fraDirection)
            zone = PointerZone::DirectionGroup;
        else if (watched == m_fraItem || watched == m_fraNudge)
            zone = PointerZone::ItemGroup;
        else if (watched == m_fraPage)
            zone = PointerZone::PageGroup;
        else if (watched == m_fraSize)
            zone = PointerZone::SizeGroup;
        if (zone) {
            pointerOver(*zone);
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // Done before the reason is looked at, so that a box given the focus by code, as after a
        // bad nudge, also comes into view. The cast holds because the filter is installed on
        // widgets only.
        showPageOf(static_cast<QWidget*>(watched));
        // Coming back from another window (a message box), or the dialog placing the
        // focus itself (at opening, after a bad nudge), is not the operator entering a box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::OtherFocusReason)
            break;
        // The list takes the focus when the dialog first shows: the opening text stays.
        if (watched == m_listField && !m_listFocusedOnce) {
            m_listFocusedOnce = true;
            break;
        }
        // Boxes not named in this chain, such as the nudge boxes, leave the last help text
        // standing.
        if (watched == m_listField)
            m_memo->setText(kMemoList);
        else if (watched == m_len)
            m_memo->setText(kMemoLen);
        else if (watched == m_printOfJJ)
            m_memo->setText(kMemoSpacing);
        else if (watched == m_fontName)
            m_memo->setText(kMemoFontName);
        else if (watched == m_fontSize)
            m_memo->setText(kMemoFontSize);
        else if (watched == m_print)
            m_memo->setText(kMemoPrint);
        else if (watched == m_pageWidth)
            m_memo->setText(kMemoWidth);
        else if (watched == m_pageHeight)
            m_memo->setText(kMemoHeight);
        if (watched == m_landscape || watched == m_portrait) {
            directionFocused(static_cast<QRadioButton*>(watched));
            break;
        }
        const bool warns = watched == m_xLeft || watched == m_xRight || watched == m_yTop ||
                           watched == m_yBottom || watched == m_printOfX || watched == m_printOfY ||
                           watched == m_len || watched == m_printOfJJ || watched == m_fontName ||
                           watched == m_fontSize;
        // The item boxes have nothing to edit while no row is selected. The page boxes are not in
        // the list above, as they work without a chosen item.
        if (warns && m_listField->currentRow() < 0) // nothing chosen yet
            MessageBox::information(this, kSelectFirst, kSoftCaption);
        break;
    }
    case QEvent::KeyPress: {
        // Enter folds the nudge at once (and the box empties), without closing the window.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isNudgeBox(watched)) {
            foldNudge(static_cast<QLineEdit*>(watched));
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup such as a context menu does not count as
        // leaving the box, so a half-typed move stays as it is.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // After Enter the box is already empty, so leaving it folds nothing and the move is not
        // applied twice.
        if (isNudgeBox(watched))
            foldNudge(static_cast<QLineEdit*>(watched));
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
