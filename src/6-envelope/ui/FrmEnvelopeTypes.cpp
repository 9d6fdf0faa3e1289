/*
 * Manages the envelope types: a list of them, their page settings, and their items on a canvas.
 * Two kinds of change run side by side. Name, size, feed and picture go straight to the store,
 * while item edits pass through m_editor into the working copy m_layout and wait there for
 * saveLayout(). Whatever replaces m_layout must therefore first call settlePendingLayout(), except
 * after a deletion. showType() then loads a type and refills the controls, with m_filling set so
 * that the filling is not taken for the operator's editing. isOwn() decides whether the shown type
 * may be changed.
 */
#include "6-envelope/ui/FrmEnvelopeTypes.h"

#include "1-platform/Clock.h"
#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "2-db/StandardEnvelopes.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/EnvelopeType.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/PrintFontList.h"
#include "6-envelope/ui/LayoutCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace Store = EnvelopeTypeStore;

namespace {
QPushButton* typesButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in a box ends the typing there; it never presses 新建 or another button.
    b->setAutoDefault(false);
    return b;
}

// 230 gives "230" and 176.5 gives "176.5". The test is on the unrounded value, so 99.96 gives
// "100.0".
QString millimetres(double mm)
{
    return QString::number(mm, 'f', mm == std::round(mm) ? 0 : 1);
}
} // namespace

FrmEnvelopeTypes::FrmEnvelopeTypes(int postId, QWidget* parent)
    : QDialog(parent), m_editor(m_layout)
{
    setObjectName(QStringLiteral("FrmEnvelopeTypes"));
    setWindowTitle(QStringLiteral("信封类型管理"));
    setModal(true);
    buildControls();
    // Runs for edits made on the canvas, in the boxes or by undo, so the boxes and the list follow
    // the layout whatever changed it.
    connect(&m_editor, &LayoutHandEditor::itemChanged, this, [this](int row) {
        if (row == m_canvas->selectedRow())
            showItem(row);
        // The list is indexed by position among the placeable rows, not by layout row. For a row
        // that is not placeable indexOf gives -1, and item(-1) is null.
        if (QListWidgetItem* entry = m_items->item(m_editor.placeableRows().indexOf(row))) {
            // setCheckState and setText emit itemChanged, which would otherwise come back as a new
            // edit.
            m_filling = true;
            entry->setCheckState(m_layout.item(row).isPrinted() ? Qt::Checked : Qt::Unchecked);
            entry->setText(LayoutHandEditor::itemName(m_layout.item(row)));
            m_filling = false;
        }
    });
    // An item added or taken away (or that undone): the list anew, the item
    // added chosen, else the one now in its place.
    connect(&m_editor, &LayoutHandEditor::itemsChanged, this, [this](int row) {
        fillItems();
        // If the placeable rows are now 0 to 3, a reported row 2 is chosen, while a reported row 4
        // no longer exists and falls back to 3. This replaces the first row that fillItems()
        // chose.
        const QList<int> rows = m_editor.placeableRows();
        if (!rows.isEmpty())
            m_canvas->setSelectedRow(rows.contains(row) ? row : rows.last());
    });
    fillTypes();
    // Without a type to open, the first standard envelope is shown.
    chooseType(postId > 0 ? postId : StandardEnvelopes::all().first().postId);
    ApplyWindowLook(this, new CaptionSkin(this));
    scrollWhereTooSmall();
}

void FrmEnvelopeTypes::scrollWhereTooSmall()
{
    // On a screen too small for the window (a 1366x768 screen at 200 %) the
    // settings scroll and the buttons stay in sight below them; elsewhere
    // nothing changes.
    const QSize room = WindowRoom(this);
    const QSize need = minimumSizeHint();
    if (need.width() <= room.width() && need.height() <= room.height())
        return;
    auto* window = qobject_cast<QBoxLayout*>(layout());
    // m_settings holds the whole window except its margins, the button row included, so that row
    // has to be taken out again below to stay in view.
    auto* scroll = new FitScrollArea(m_settings, this); // takes it out of the window's layout
    scroll->setObjectName(QStringLiteral("ScrollTypeWindow"));
    window->insertWidget(0, scroll, 1);
    if (auto* right = qobject_cast<QBoxLayout*>(m_buttonRow->parent()))
        right->removeItem(m_buttonRow);
    // addLayout accepts a layout only while it has no parent, so the row must be let go by its old
    // one first.
    m_buttonRow->setParent(nullptr);
    window->addLayout(m_buttonRow);
    FitWindowToScreen(this, scroll);
}

// Creates the controls first and connects them at the end. Setting ranges and adding fonts already
// changes values, and with the connections made earlier those changes would reach the editor
// before a type is loaded.
void FrmEnvelopeTypes::buildControls()
{
    auto* types = new QGroupBox(QStringLiteral("信封类型"), this);
    m_types = new QListWidget(types);
    m_types->setObjectName(QStringLiteral("LstTypes"));
    auto* typeButtons = new QGridLayout;
    QPushButton* create = typesButton(types, "CmdNew", QStringLiteral("新建"));
    QPushButton* copy = typesButton(types, "CmdCopy", QStringLiteral("复制"));
    QPushButton* remove = typesButton(types, "CmdDelete", QStringLiteral("删除"));
    typeButtons->addWidget(create, 0, 0);
    typeButtons->addWidget(copy, 0, 1);
    typeButtons->addWidget(remove, 1, 0);
    QPushButton* exportType = typesButton(types, "CmdExport", QStringLiteral("导出类型..."));
    QPushButton* importType = typesButton(types, "CmdImport", QStringLiteral("导入类型..."));
    typeButtons->addWidget(exportType, 2, 0);
    typeButtons->addWidget(importType, 2, 1);
    auto* typeLayout = new QVBoxLayout(types);
    typeLayout->addWidget(m_types);
    typeLayout->addLayout(typeButtons);

    auto* page = new QGroupBox(QStringLiteral("类型设置"), this);
    auto* pageLayout = new QGridLayout(page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("TxtTypeName"));
    m_name->setMaxLength(Store::kMaxNameLength);
    QPushButton* rename = typesButton(page, "CmdRename", QStringLiteral("重命名"));
    m_width = new QLineEdit(page);
    m_width->setObjectName(QStringLiteral("TxtWidth"));
    m_height = new QLineEdit(page);
    m_height->setObjectName(QStringLiteral("TxtHeight"));
    QPushButton* size = typesButton(page, "CmdSize", QStringLiteral("改尺寸"));
    m_feed1 = new QRadioButton(QStringLiteral("横向打印"), page);
    m_feed1->setObjectName(QStringLiteral("OptFeed1"));
    m_feed2 = new QRadioButton(QStringLiteral("纵向打印"), page);
    m_feed2->setObjectName(QStringLiteral("OptFeed2"));
    QPushButton* picture = typesButton(page, "CmdPicture", QStringLiteral("选择图片..."));
    QPushButton* noPicture = typesButton(page, "CmdNoPicture", QStringLiteral("不用图片"));
    // Two rows across the window, so the lists and the picture keep the height
    // of a laptop's screen at 150 %.
    pageLayout->addWidget(new QLabel(QStringLiteral("名称"), page), 0, 0);
    pageLayout->addWidget(m_name, 0, 1, 1, 3);
    pageLayout->addWidget(rename, 0, 4);
    pageLayout->addWidget(new QLabel(QStringLiteral("宽（毫米）"), page), 0, 5);
    pageLayout->addWidget(m_width, 0, 6);
    pageLayout->addWidget(new QLabel(QStringLiteral("高（毫米）"), page), 0, 7);
    pageLayout->addWidget(m_height, 0, 8);
    pageLayout->addWidget(size, 0, 9);
    pageLayout->addWidget(m_feed1, 1, 1);
    pageLayout->addWidget(m_feed2, 1, 2);
    pageLayout->addWidget(picture, 1, 3, 1, 2);
    pageLayout->addWidget(noPicture, 1, 5, 1, 2);

    auto* items = new QGroupBox(QStringLiteral("项目"), this);
    auto* itemLayout = new QGridLayout(items);
    m_items = new QListWidget(items);
    m_items->setObjectName(QStringLiteral("LstItems"));
    m_font = new QComboBox(items);
    m_font->setObjectName(QStringLiteral("CboFont"));
    // Being editable also lets showItem() show a font that is not in the list; a box with fixed
    // entries would keep its former choice.
    m_font->setEditable(true);
    // A long family name must not widen the window past a laptop's screen.
    m_font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_font->setMinimumContentsLength(12);
    m_font->addItems(PrintFontList::filter(
        QFontDatabase::families(), QFontDatabase::families(QFontDatabase::SimplifiedChinese)));
    m_fontSize = new QDoubleSpinBox(items);
    m_fontSize->setObjectName(QStringLiteral("TxtFontSize"));
    // A stored size outside 4 to 72 is shown as the nearer limit. It is not written back, since
    // showItem() fills the box under m_filling.
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_wrap = new QSpinBox(items);
    m_wrap->setObjectName(QStringLiteral("TxtWrap"));
    m_wrap->setRange(1, 200);
    m_pitch = new QDoubleSpinBox(items);
    m_pitch->setObjectName(QStringLiteral("TxtPitch"));
    // An item without a pitch (0) shows 0.1 here, and showItem() disables the box for it.
    m_pitch->setRange(0.1, 50);
    m_pitch->setDecimals(1);
    m_pitch->setSingleStep(0.1);
    itemLayout->addWidget(m_items, 0, 0, 1, 2);
    itemLayout->addWidget(new QLabel(QStringLiteral("字体"), items), 1, 0);
    itemLayout->addWidget(m_font, 1, 1);
    itemLayout->addWidget(new QLabel(QStringLiteral("字号"), items), 2, 0);
    itemLayout->addWidget(new QLabel(QStringLiteral("每行字数"), items), 3, 0);
    itemLayout->addWidget(m_wrap, 3, 1);
    itemLayout->addWidget(new QLabel(QStringLiteral("邮编间距（毫米）"), items), 4, 0);
    itemLayout->addWidget(m_pitch, 4, 1);
    m_bold = new QCheckBox(QStringLiteral("粗体"), items);
    m_bold->setObjectName(QStringLiteral("ChkBold"));
    m_text = new QLineEdit(items);
    m_text->setObjectName(QStringLiteral("TxtItemText"));
    m_text->setMaxLength(200);
    m_dateFormat = new QComboBox(items);
    m_dateFormat->setObjectName(QStringLiteral("CboDateFormat"));
    // Each format shown as today's date would print in it.
    for (const QString& format : EnvelopeControls::printDateFormats())
        m_dateFormat->addItem(Clock::today().toString(format), format);
    QPushButton* addText = typesButton(items, "CmdAddText", QStringLiteral("添加文字"));
    QPushButton* addDate = typesButton(items, "CmdAddDate", QStringLiteral("添加日期"));
    m_removeItem = typesButton(items, "CmdRemoveItem", QStringLiteral("删除项目"));
    // Rows shared, so the window keeps a laptop's height at 150 %: bold beside
    // the size; a date's format where a fixed text's words are.
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_fontSize, 1);
    sizeRow->addWidget(m_bold);
    itemLayout->addLayout(sizeRow, 2, 1);
    m_textLabel = new QLabel(QStringLiteral("文字"), items);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(m_text, 1);
    textRow->addWidget(m_dateFormat, 1);
    m_dateFormat->hide();
    itemLayout->addWidget(m_textLabel, 5, 0);
    itemLayout->addLayout(textRow, 5, 1);
    auto* itemButtons = new QHBoxLayout;
    itemButtons->addWidget(addText);
    itemButtons->addWidget(addDate);
    itemButtons->addWidget(m_removeItem);
    itemLayout->addLayout(itemButtons, 6, 0, 1, 2);

    // Created without a parent because the scroll area takes ownership in setWidget().
    m_canvas = new LayoutCanvas;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollLayout"));
    scroll->setWidget(m_canvas);
    scroll->setMinimumSize(280, 200);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("LblPosition"));
    m_standardNote = new QLabel(
        QStringLiteral("标准信封的版面在“打印定位设置”里调整；要改尺寸或用手排版，请先复制一份。"),
        this);
    m_standardNote->setObjectName(QStringLiteral("LblStandard"));
    m_standardNote->setWordWrap(true);

    QPushButton* undo = typesButton(this, "CmdUndo", QStringLiteral("撤销"));
    QPushButton* redo = typesButton(this, "CmdRedo", QStringLiteral("重做"));
    QPushButton* save = typesButton(this, "CmdSave", QStringLiteral("保存版面"));
    QPushButton* close = typesButton(this, "CmdClose", QStringLiteral("关闭"));
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(undo);
    bottom->addWidget(redo);
    bottom->addWidget(save);
    bottom->addWidget(close);
    auto* right = new QVBoxLayout;
    right->addWidget(m_standardNote);
    right->addWidget(m_position);
    right->addWidget(scroll, 1);
    right->addLayout(bottom);
    // Remembered for scrollWhereTooSmall(), which may move the row below the scrolled settings.
    m_buttonRow = bottom;
    auto* lower = new QHBoxLayout;
    lower->addWidget(types);
    lower->addWidget(items);
    lower->addLayout(right, 1);
    m_settings = new QWidget(this);
    auto* all = new QVBoxLayout(m_settings);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(page);
    all->addLayout(lower, 1);
    auto* window = new QVBoxLayout(this);
    window->addWidget(m_settings, 1);

    // Disabled as a group by showType() for a standard type. 新建, 复制, 导出 and 导入 are left out
    // because they do not change the type shown, and undo and redo follow the undo stack. The text
    // box, the date format and 删除项目 depend on the selected item as well, so showItem() sets them.
    m_ownOnly = {rename,  m_name,  m_width,   m_height, size,    m_feed1,
                 m_feed2, picture, noPicture, remove,   m_font,  m_fontSize,
                 m_wrap,  m_pitch, m_bold,    addText,  addDate, save};

    // Choosing the type already shown does nothing, so its layout is not loaded again over pending
    // edits.
    connect(m_types, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        const int postId = m_types->item(row)->data(Qt::UserRole).toInt();
        if (postId != m_postId)
            chooseType(postId);
    });
    connect(create, &QPushButton::clicked, this, &FrmEnvelopeTypes::newType);
    connect(copy, &QPushButton::clicked, this, &FrmEnvelopeTypes::copyType);
    connect(remove, &QPushButton::clicked, this, &FrmEnvelopeTypes::deleteType);
    connect(exportType, &QPushButton::clicked, this, &FrmEnvelopeTypes::exportType);
    connect(importType, &QPushButton::clicked, this, &FrmEnvelopeTypes::importType);
    connect(rename, &QPushButton::clicked, this, &FrmEnvelopeTypes::renameType);
    connect(size, &QPushButton::clicked, this, &FrmEnvelopeTypes::applySize);
    // clicked comes from the operator, not from setChecked(), so showing a type's feed does not
    // store it again.
    connect(m_feed1, &QRadioButton::clicked, this, [this] { setFeed(1); });
    connect(m_feed2, &QRadioButton::clicked, this, [this] { setFeed(2); });
    connect(picture, &QPushButton::clicked, this, &FrmEnvelopeTypes::choosePicture);
    connect(noPicture, &QPushButton::clicked, this, &FrmEnvelopeTypes::removePicture);
    connect(undo, &QPushButton::clicked, &m_editor.undoStack(), &QUndoStack::undo);
    connect(redo, &QPushButton::clicked, &m_editor.undoStack(), &QUndoStack::redo);
    connect(&m_editor.undoStack(), &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
    connect(&m_editor.undoStack(), &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    // The stack signals changes of state and not its state at the start, so the buttons begin
    // disabled by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(save, &QPushButton::clicked, this, &FrmEnvelopeTypes::saveLayout);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    connect(m_canvas, &LayoutCanvas::positionShown, m_position, &QLabel::setText);
    // Canvas and list select each other. m_filling stops the list's signal from going back to the
    // canvas, and it is cleared before showItem(), which sets the flag itself.
    connect(m_canvas, &LayoutCanvas::selectedRowChanged, this, [this](int row) {
        m_filling = true;
        m_items->setCurrentRow(m_editor.placeableRows().indexOf(row));
        m_filling = false;
        showItem(row);
    });
    connect(m_items, &QListWidget::currentRowChanged, this, [this](int index) {
        // An index without a placeable row, such as -1 after the list was emptied, becomes -1,
        // which means no selection.
        if (!m_filling)
            m_canvas->setSelectedRow(m_editor.placeableRows().value(index, -1));
    });
    // This signal reports a changed name as well as a changed tick, and also comes while entries
    // are being built, hence the guard.
    connect(m_items, &QListWidget::itemChanged, this, [this](QListWidgetItem* entry) {
        if (m_filling)
            return;
        const int row = m_editor.placeableRows().value(m_items->row(entry), -1);
        if (isOwn())
            m_editor.setShown(row, entry->checkState() == Qt::Checked);
    });
    // The row the boxes below write to. While the boxes are being filled, or with a standard type,
    // it is -1, so values put in by showItem() are not recorded as edits of the selected item.
    const auto selected = [this] { return m_filling || !isOwn() ? -1 : m_canvas->selectedRow(); };
    connect(m_font, &QComboBox::currentTextChanged, this,
            [this, selected](const QString& name) { m_editor.setFontName(selected(), name); });
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this,
            [this, selected](double points) { m_editor.setFontSize(selected(), points); });
    connect(m_wrap, &QSpinBox::valueChanged, this,
            [this, selected](int characters) { m_editor.setWrap(selected(), characters); });
    connect(m_pitch, &QDoubleSpinBox::valueChanged, this,
            [this, selected](double mm) { m_editor.setPitch(selected(), mm); });
    connect(m_bold, &QCheckBox::toggled, this,
            [this, selected](bool bold) { m_editor.setBold(selected(), bold); });
    // editingFinished comes on Enter or when the box loses the focus, so the words reach the
    // editor together and not letter by letter.
    connect(m_text, &QLineEdit::editingFinished, this,
            [this, selected] { m_editor.setText(selected(), m_text->text()); });
    // activated reports the operator's choice and not setCurrentIndex() in showItem(). The item
    // data is the format; the visible text is merely today's date written in it.
    connect(m_dateFormat, &QComboBox::activated, this, [this, selected](int index) {
        m_editor.setDateFormat(selected(), m_dateFormat->itemData(index).toString());
    });
    connect(addText, &QPushButton::clicked, this, &FrmEnvelopeTypes::addFixedText);
    connect(addDate, &QPushButton::clicked, this, &FrmEnvelopeTypes::addPrintDate);
    connect(m_removeItem, &QPushButton::clicked, this, &FrmEnvelopeTypes::removeItem);
}

// Taken from the item data because the visible text of a standard type has （标准） added, which must
// not get into the name box, a copy's name or a file name.
QString FrmEnvelopeTypes::currentName() const
{
    return m_types->currentItem() ? m_types->currentItem()->data(Qt::UserRole + 1).toString()
                                  : QString();
}

// False as well when no type is loaded (m_postId 0), so a failed load locks the editing controls.
bool FrmEnvelopeTypes::isOwn() const
{
    return m_postId > 0 && !Store::isStandard(m_postId);
}

// Rebuilds the list and marks m_postId as current again, silently, since m_filling keeps the
// selection signal from opening a type. If reading fails, the error is shown and the list holds
// whatever was returned.
void FrmEnvelopeTypes::fillTypes()
{
    QString error;
    const QList<EnvelopeType> all = EnvelopeType::all(&error);
    if (!error.isEmpty())
        MessageBox::error(this, error);
    m_filling = true;
    m_types->clear();
    for (const EnvelopeType& type : all) {
        auto* entry = new QListWidgetItem(Store::isStandard(type.postId)
                                              ? type.templateName + QStringLiteral("（标准）")
                                              : type.templateName,
                                          m_types);
        entry->setData(Qt::UserRole, type.postId);
        entry->setData(Qt::UserRole + 1, type.templateName);
        if (type.postId == m_postId)
            m_types->setCurrentItem(entry);
    }
    m_filling = false;
}

// Asks about pending edits before another type's layout replaces them. Callers that have already
// settled them go to showType() directly.
void FrmEnvelopeTypes::chooseType(int postId)
{
    if (postId != m_postId && !settlePendingLayout()) {
        fillTypes(); // the list goes back to the type still shown
        return;
    }
    showType(postId);
}

// Replaces the working layout without asking, so pending edits must have been settled or given up
// before the call. The type's id is set first, since isOwn(), fillTypes() and the picture all
// depend on it.
void FrmEnvelopeTypes::showType(int postId)
{
    QImage picture;
    // The undo steps belong to the rows of the former layout and must not be applied to the next
    // one.
    m_editor.undoStack().clear();
    const LayoutLoadResult loaded = LayoutLoader::load(postId, m_layout, nullptr);
    if (!loaded.ok()) {
        MessageBox::information(this, loaded.message, loaded.caption);
        m_layout.clear();
    }
    // After a failed load the window shows an empty layout with no type: the canvas gets no editor
    // and isOwn() is false.
    m_postId = loaded.ok() ? postId : 0;
    m_canvas->setEditor(loaded.ok() ? &m_editor : nullptr,
                        Store::picture(postId, m_canvas->pixelsPerMm()), isOwn());
    // Must come before currentName() below, which reads the current entry of the list.
    fillTypes();
    const PrintLayout page = m_layout.page();
    m_filling = true;
    m_name->setText(currentName());
    m_width->setText(millimetres(page.billWidth));
    m_height->setText(millimetres(page.billHeight));
    // Feed 2 is 纵向打印; whatever else is stored counts as 横向打印.
    m_feed1->setChecked(page.fangXiang != 2);
    m_feed2->setChecked(page.fangXiang == 2);
    m_filling = false;
    for (QWidget* w : std::as_const(m_ownOnly))
        w->setEnabled(isOwn());
    m_standardNote->setVisible(!isOwn());
    m_position->clear();
    // Comes after the group is enabled, because showItem() then disables the boxes that do not
    // suit the selected item.
    fillItems();
}

// Adds the entries in the order of placeableRows(), which the list's handlers rely on to turn an
// index back into a layout row.
void FrmEnvelopeTypes::fillItems()
{
    // m_filling is a plain flag and not a counter. fillItems(), fillTypes() and showItem() leave
    // it false, so none of them may be called in the middle of another filling.
    m_filling = true;
    m_items->clear();
    for (int row : m_editor.placeableRows()) {
        const LayoutItem item = m_layout.item(row);
        auto* entry = new QListWidgetItem(LayoutHandEditor::itemName(item), m_items);
        // A standard type's items show whether they print, unchangeable.
        Qt::ItemFlags flags = entry->flags();
        entry->setFlags(flags.setFlag(Qt::ItemIsUserCheckable, isOwn()));
        entry->setCheckState(item.isPrinted() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    const QList<int> rows = m_editor.placeableRows();
    // Passing through -1 makes the choice of the first row a change of selection even if the same
    // row number was selected in the former type. Without placeable rows the selection stays at
    // -1.
    m_canvas->setSelectedRow(-1);
    if (!rows.isEmpty())
        m_canvas->setSelectedRow(rows.first());
}

// Shows one layout row in the item boxes and enables those that suit it; a row outside the layout
// empties the text and date boxes.
void FrmEnvelopeTypes::showItem(int row)
{
    const bool has = row >= 0 && row < m_layout.itemCount();
    m_filling = true;
    if (has) {
        const LayoutItem item = m_layout.item(row);
        m_font->setCurrentText(item.fontName);
        m_fontSize->setValue(item.fontSize);
        // The box takes whole characters, so a stored 18.6 is shown as 19.
        m_wrap->setValue(qRound(item.printWrap));
        m_pitch->setValue(item.printPitch);
        // The pitch applies to a postal code that has one, and the characters per line to the
        // other items, so the two boxes are not enabled together.
        m_pitch->setEnabled(isOwn() && item.isPostalCode() && item.printPitch > 0);
        m_wrap->setEnabled(isOwn() && !item.isPostalCode());
        m_bold->setChecked(item.bold);
        const bool fixedText = EnvelopeControls::isFixedText(item.fieldName);
        const bool date = EnvelopeControls::isPrintDate(item.fieldName);
        m_text->setText(fixedText ? item.caption : QString());
        m_text->setEnabled(isOwn() && fixedText);
        // A date item keeps its format in its caption. A caption that is not among the formats
        // offered gives -1, and the first format is then shown without being stored; an item that
        // is no date gets an empty box.
        const int format = m_dateFormat->findData(item.caption);
        m_dateFormat->setCurrentIndex(date ? std::max(0, format) : -1);
        m_dateFormat->setEnabled(isOwn() && date);
        m_dateFormat->setVisible(date);
        // The text box and the date format share one place in the grid, so exactly one of them is
        // shown.
        m_text->setVisible(!date);
        m_textLabel->setText(date ? QStringLiteral("日期格式") : QStringLiteral("文字"));
        m_removeItem->setEnabled(isOwn() && (fixedText || date));
        m_position->setText(m_editor.positionText(row));
    } else {
        m_text->clear();
        m_text->setEnabled(false);
        m_dateFormat->setCurrentIndex(-1);
        m_dateFormat->setEnabled(false);
        m_dateFormat->hide();
        m_text->show();
        m_removeItem->setEnabled(false);
    }
    m_filling = false;
}

void FrmEnvelopeTypes::addFixedText()
{
    if (!isOwn())
        return;
    QString refusal;
    if (m_editor.addFixedText(QStringLiteral("文字"), &refusal) < 0 && !refusal.isEmpty()) {
        MessageBox::information(this, refusal);
        return;
    }
    // The itemsChanged handler selects an added item, so the box holds the new item's words and
    // typing replaces them.
    m_text->setFocus();
    m_text->selectAll();
}

void FrmEnvelopeTypes::addPrintDate()
{
    if (!isOwn())
        return;
    QString refusal;
    if (m_editor.addPrintDate(&refusal) < 0 && !refusal.isEmpty())
        MessageBox::information(this, refusal);
}

void FrmEnvelopeTypes::removeItem()
{
    // The editor records the removal, so it can be undone and waits for 保存版面 like other item
    // edits.
    if (isOwn())
        m_editor.removeItem(m_canvas->selectedRow());
}

// Compares in lower case, so "c5" counts as taken when "C5" exists. A taken "C5" is tried as
// "C52", then "C53", until one is free.
QString FrmEnvelopeTypes::freeName(const QString& wanted) const
{
    QStringList taken;
    for (const EnvelopeType& type : EnvelopeType::all())
        taken << type.templateName.toLower();
    QString name = wanted.left(Store::kMaxNameLength);
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = wanted.left(Store::kMaxNameLength - 4) + QString::number(n);
    return name;
}

// A type just made (new or copied) shown with its name ready to be typed
// over, or the store's refusal.
void FrmEnvelopeTypes::showMadeType(const EnvelopeTypeStore::Result& made)
{
    if (!made.ok) {
        MessageBox::information(this, made.message);
        return;
    }
    // showType() and not chooseType(): the callers have settled the former layout already. It also
    // refills the list, where the new type is not yet present.
    showType(made.postId);
    m_name->setFocus();
    m_name->selectAll();
}

void FrmEnvelopeTypes::newType()
{
    // Asked before the type is created, so that 取消 leaves nothing behind in the store.
    if (!settlePendingLayout())
        return;
    const Store::Result made = Store::create(freeName(QStringLiteral("新信封类型")), 230, 160);
    showMadeType(made);
}

void FrmEnvelopeTypes::copyType()
{
    // The store copies by the type's id and knows nothing of the working layout, so pending edits
    // have to be saved first to be part of the copy. A standard type can be copied as well.
    if (m_postId == 0 || !settlePendingLayout())
        return;
    const Store::Result made =
        Store::copy(m_postId, freeName(currentName() + QStringLiteral("副本")));
    showMadeType(made);
}

void FrmEnvelopeTypes::renameType()
{
    // Touches the store and not m_layout, so pending item edits stay pending. On a refusal the
    // typed name remains in the box for correction.
    const Store::Result r = Store::rename(m_postId, m_name->text());
    if (!r.ok) {
        MessageBox::information(this, r.message);
        m_name->setFocus();
        return;
    }
    fillTypes();
}

void FrmEnvelopeTypes::deleteType()
{
    if (!isOwn())
        return;
    QString error;
    const Store::Use use = Store::use(m_postId, &error);
    const QString name = currentName();
    QString question = QStringLiteral("确实要删除信封类型“%1”吗？").arg(name);
    // A type in use can still be deleted, but the question then tells how many saved envelopes and
    // sender profiles are concerned. No is the default answer in both cases.
    if (use.inUse())
        question = QStringLiteral("信封类型“%1”正在使用：%2个已保存的信封，%3个寄信人档案。\n"
                                  "删除后历史记录仍然保留并显示这个类型的名称，"
                                  "它的寄信人档案一并删除。\n确实要删除吗？")
                       .arg(name)
                       .arg(use.savedEnvelopes)
                       .arg(use.senderProfiles);
    if (!MessageBox::questionDefaultNo(this, question))
        return;
    const Store::Result r = Store::remove(m_postId);
    if (!r.ok) {
        MessageBox::information(this, r.message);
        return;
    }
    // Edits of a deleted type have nowhere to go, so they are dropped without a question. This
    // waits until the store has removed the type, since after a refusal the operator goes on
    // working with it.
    m_editor.undoStack().clear();
    m_layout.discard();
    m_postId = 0;
    showType(StandardEnvelopes::all().first().postId);
}

// Reads the page anew after the store has changed it; otherwise the working copy would keep the
// old size, feed or picture. Pending item edits and the undo steps are left alone.
void FrmEnvelopeTypes::refreshPage()
{
    QString error;
    m_layout.discardPage();
    m_layout.loadPage(m_postId, &error);
    m_canvas->setPicture(Store::picture(m_postId, m_canvas->pixelsPerMm()));
    const PrintLayout page = m_layout.page();
    m_width->setText(millimetres(page.billWidth));
    m_height->setText(millimetres(page.billHeight));
}

void FrmEnvelopeTypes::applySize()
{
    bool wideOk = false, highOk = false;
    const double width = m_width->text().trimmed().toDouble(&wideOk);
    const double height = m_height->text().trimmed().toDouble(&highOk);
    // Text that is no number, such as "176,5" with a comma, is passed on as 0 by 0, so the store's
    // answer decides here too and no second message is needed.
    const Store::Result r =
        wideOk && highOk ? Store::setSize(m_postId, width, height) : Store::setSize(m_postId, 0, 0);
    if (!r.ok) {
        MessageBox::information(this, r.message);
        m_width->setFocus();
        return;
    }
    refreshPage();
}

void FrmEnvelopeTypes::setFeed(int fangXiang)
{
    if (m_filling)
        return;
    const Store::Result r = Store::setFeed(m_postId, fangXiang);
    if (!r.ok)
        MessageBox::information(this, r.message);
    // Done after a refusal as well, so the working copy again matches the stored page.
    refreshPage();
}

void FrmEnvelopeTypes::choosePicture()
{
    const QString path = FileDialog::getOpenFileName(
        this, QStringLiteral("选择信封图片"), QString(),
        QStringLiteral("信封图片 (*.png *.jpg *.jpeg *.pdf);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    // The picture goes to the store at once and is not part of the undo steps; refreshPage() then
    // fetches it back at the canvas's scale.
    const Store::Result r = Store::setPicture(m_postId, path);
    if (!r.ok) {
        MessageBox::information(this, r.message);
        return;
    }
    refreshPage();
}

void FrmEnvelopeTypes::removePicture()
{
    const Store::Result r = Store::clearPicture(m_postId);
    if (!r.ok) {
        MessageBox::information(this, r.message);
        return;
    }
    refreshPage();
}

void FrmEnvelopeTypes::exportType()
{
    // The export is made from the stored type by its id, so the file contains pending edits only
    // if they are saved now. Answering No exports the layout last saved.
    if (m_postId == 0 || !settlePendingLayout())
        return;
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("导出类型"),
                                                     currentName() + QStringLiteral(".json"),
                                                     QStringLiteral("信封类型文件 (*.json)"));
    if (path.isEmpty())
        return;
    QString error;
    const EnvelopeTypeFile::Content content = Store::exported(m_postId, &error);
    // An empty name means the type could not be read; the check comes first, so no file is written
    // in that case.
    if (content.name.isEmpty() || !EnvelopeTypeFile::writeFile(path, content, &error)) {
        MessageBox::error(this, error);
        return;
    }
    MessageBox::information(this,
                            QStringLiteral("信封类型“%1”已导出到：\n%2").arg(content.name, path));
}

void FrmEnvelopeTypes::importType()
{
    // The imported type is shown at the end and takes the place of the working layout, so that
    // layout is settled before a file is even chosen.
    if (!settlePendingLayout())
        return;
    const QString path =
        FileDialog::getOpenFileName(this, QStringLiteral("导入类型"), QString(),
                                    QStringLiteral("信封类型文件 (*.json);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    // The file is read and checked as a whole before the store is asked, so an unreadable one
    // creates no type.
    const EnvelopeTypeFile::Read read = EnvelopeTypeFile::readFile(path);
    if (!read.ok()) {
        MessageBox::information(this, read.error);
        return;
    }
    // A name this office already has gets a number; the operator can rename it.
    const Store::Result made = Store::import(read.content, freeName(read.content.name));
    if (!made.ok) {
        MessageBox::information(this, made.message);
        return;
    }
    showType(made.postId);
}

// Returns whether the layout was stored; settlePendingLayout() passes this on, so a failed save
// also stops whatever was about to replace the layout.
bool FrmEnvelopeTypes::saveLayout()
{
    QString error;
    if (!m_layout.commit(&error)) {
        MessageBox::error(this, error);
        return false;
    }
    // Marks the saved state without emptying the stack, so steps from before the save can still be
    // undone.
    m_editor.undoStack().setClean();
    return true;
}

// True means the caller may replace or leave the layout: nothing was pending, the edits were
// saved, or they were given up. Cancel and a failed save give false, and the caller must then
// stop.
bool FrmEnvelopeTypes::settlePendingLayout()
{
    if (!m_layout.areItemsPending() && !m_layout.isPagePending())
        return true;
    const MsgAnswer answer =
        MessageBox::show(this, QStringLiteral("版面已经修改，要保存吗？"), kProgramCaption,
                         MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel)
        return false;
    if (answer == MsgAnswer::Yes)
        return saveLayout();
    // The undo steps describe edits that discard() takes back, so they go with them.
    m_editor.undoStack().clear();
    m_layout.discard();
    return true;
}

// Esc and closing the window, also by 关闭, end up here in QDialog. If the base is not called the
// window stays visible, and QDialog then ignores the close.
void FrmEnvelopeTypes::reject()
{
    if (settlePendingLayout())
        QDialog::reject();
}
