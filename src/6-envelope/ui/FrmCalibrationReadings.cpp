/*
 * Takes in the readings from a printed calibration sheet as a grid of text boxes. Row 0 is the
 * whole page and row r belongs to marks[r - 1]; the constructor, entered() and accept() all rely
 * on this. accept() checks the boxes and keeps the dialog open on a bad one, and entered() then
 * hands out the text as typed. Column numbers double as indexes into Reading::box.
 */
#include "6-envelope/ui/FrmCalibrationReadings.h"

#include "1-platform/MessageBox.h"
#include "4-widgets/WindowLook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must be that of CalibrationReadings' box constants: a column is compared with Up and
// set from the box that move() reports.
const QStringList kBoxes{QStringLiteral("左移"), QStringLiteral("右移"), QStringLiteral("上移"),
                         QStringLiteral("下移")};

QPushButton* readingsButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Dialog buttons are auto-default otherwise, and Enter pressed while filling the grid could
    // save or cancel.
    b->setAutoDefault(false);
    b->setMinimumWidth(100);
    PaintStandardGrey(b);
    return b;
}
} // namespace

QString FrmCalibrationReadings::rowCaptionWholePage()
{
    return QStringLiteral("整页（所有十字标记）");
}

FrmCalibrationReadings::FrmCalibrationReadings(const QList<CalibrationSheet::Mark>& marks,
                                               const QString& printer,
                                               const QStringList& otherTypes, QWidget* parent)
    : QDialog(parent), m_marks(marks)
{
    setObjectName(QStringLiteral("FrmCalibrationReadings"));
    setWindowTitle(QStringLiteral("输入校准读数"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("在打印出的校准页上，按每个十字标记旁的刻度读出它要移到应在的位置需要"
                       "“左移/右移/上移/下移”多少毫米：邮编的十字标记应在信封上印好的邮编框的"
                       "中心（首格、末格各一个），文字的十字标记应在您要该行文字左上角所在的位置。"
                       "先在“整页”一行填所有标记共同的读数，只在读数与整页不同的标记一行填它自己"
                       "的读数（该行空着的格按0算）；末格只读左右，用来校正邮编间距。保存后再打印"
                       "即是准的。"),
        this);
    note->setObjectName(QStringLiteral("LblReadingsNote"));
    note->setWordWrap(true);
    outer->addWidget(note);
    // The readings are the printer's: the one the sheet was printed on.
    const QString printerShown = printer.isEmpty() ? QStringLiteral("未选择") : printer;
    auto* printerLine = new QLabel(
        printer.isEmpty()
            ? QStringLiteral("这种信封还没有选择打印机：请先打印校准页，在打印窗口中选择打印机。")
            : QStringLiteral("这些读数用于打印机：%1").arg(printer),
        this);
    printerLine->setObjectName(QStringLiteral("LblReadingsPrinter"));
    outer->addWidget(printerLine);

    m_table = new QTableWidget(int(marks.size()) + 1, 4, this);
    m_table->setObjectName(QStringLiteral("GridReadings"));
    m_table->setHorizontalHeaderLabels(kBoxes);
    QStringList rows{rowCaptionWholePage()};
    bool pages = false;
    // One mark beyond the first page puts the page number before every mark's name. Pages count
    // from 0, so page 1 is shown as 第2页.
    for (const CalibrationSheet::Mark& m : marks)
        pages |= m.page > 0;
    for (const CalibrationSheet::Mark& m : marks)
        rows << (pages ? QStringLiteral("第%1页 %2").arg(m.page + 1).arg(m.name) : m.name);
    m_table->setVerticalHeaderLabels(rows);
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 0; c < 4; ++c) {
            // Even a locked cell gets an item, because entered() and accept() read item(r,
            // c)->text() without a null check.
            auto* cell = new QTableWidgetItem;
            const bool lastBox =
                r > 0 && marks.at(r - 1).kind == CalibrationSheet::MarkKind::LastBox;
            // Locks 上移 and 下移; without flags the cell cannot be edited and its text stays empty.
            if (lastBox && c >= CalibrationReadings::Up) {
                // A postal-code row's boxes share one line: only its spread is read.
                cell->setFlags(Qt::NoItemFlags);
                cell->setBackground(palette().window());
            }
            m_table->setItem(r, c, cell);
        }
    }
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setMinimumWidth(520);
    outer->addWidget(m_table, 1);

    m_allTypes = new QCheckBox(this);
    m_allTypes->setObjectName(QStringLiteral("ChkAllTypesOfPrinter"));
    if (otherTypes.isEmpty()) {
        m_allTypes->setText(
            QStringLiteral("整体偏移属于打印机（%1），本打印机没有其他信封类型").arg(printerShown));
        m_allTypes->setEnabled(false);
    } else {
        m_allTypes->setText(
            QStringLiteral("整体偏移属于打印机：同时用于本打印机（%1）的其他信封类型：%2")
                .arg(printerShown, otherTypes.join(QStringLiteral("、"))));
    }
    outer->addWidget(m_allTypes);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = readingsButton(this, "CmdOk", QStringLiteral("保存校准"));
    QPushButton* cancel = readingsButton(this, "CmdCancel", QStringLiteral("取  消"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FrmCalibrationReadings::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyWindowLook(this, new CaptionSkin(this));
    // Five rows give 160 + 150 = 310 pixels; from 16 rows on the height stays at 640 and the grid
    // scrolls.
    resize(640, qMin(640, 160 + 30 * m_table->rowCount()));
}

// A mark's row is entered under its index in the marks, so grid row 3 has key 2. A row left blank
// gets no entry, which keeps it apart from a row with a reading of its own. The whole-page reading
// is set even when blank.
CalibrationReadings::Entered FrmCalibrationReadings::entered() const
{
    CalibrationReadings::Entered e;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        CalibrationReadings::Reading reading;
        for (int c = 0; c < 4; ++c)
            reading.box[c] = m_table->item(r, c)->text();
        if (r == 0)
            e.wholePage = reading;
        else if (!reading.isEmpty())
            e.marks.insert(r - 1, reading);
    }
    return e;
}

bool FrmCalibrationReadings::forAllTypesOfPrinter() const
{
    return m_allTypes->isEnabled() && m_allTypes->isChecked();
}

// move() is called just to test the text; the distances in x and y are dropped. QDialog::accept()
// is reached when no row is refused, so the return below leaves the dialog open with its contents.
void FrmCalibrationReadings::accept()
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        CalibrationReadings::Reading reading;
        for (int c = 0; c < 4; ++c)
            reading.box[c] = m_table->item(r, c)->text();
        double x = 0, y = 0;
        auto bad = CalibrationReadings::Left;
        if (!CalibrationReadings::move(reading, &x, &y, &bad)) {
            MessageBox::information(this, CalibrationReadings::badInput());
            // The refused box's constant is its column, so the cursor lands on the cell to
            // correct.
            m_table->setCurrentCell(r, int(bad));
            m_table->setFocus();
            return;
        }
    }
    QDialog::accept();
}
