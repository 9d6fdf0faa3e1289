/*
 * Checks that the calibration sheet's crosshairs stand where the envelope's items print, and that
 * readings taken from them move the next print by just that much. Some tests call
 * CalibrationSheet::build and CalibrationReadings::apply on a small layout; others work the
 * envelope form and its settings window, print to PDF and measure the pages with PrintedEnvelope
 * and crossAt. Mark positions are in millimetres and include the page offset. openSettings has to
 * come before enterReadings, and printTo before a print meant for a file. A test that changes the
 * DL row by SQL reloads the form's layout before it prints.
 */
#include "1-platform/FontSubstitutes.h"
#include "2-db/StandardEnvelopes.h"
#include "6-envelope/CalibrationReadings.h"
#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PrintSetTexts.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/FrmCalibrationReadings.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintChoice.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "6-envelope/ui/FrmPrintSet.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "7-app/ui/Navigator.h"
#include "support/CupsPdfOutput.h"
#include "support/EnvelopeFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/PdfPrintTarget.h"
#include "support/PdfText.h"
#include "support/PrintedEnvelope.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"
#include "support/TypesInBothFeeds.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

using Col = LayoutWorkingCopy;
using Kind = CalibrationSheet::MarkKind;
using Reading = CalibrationReadings::Reading;

// Lets a set of readings be a column of a test table, which stores its values as QVariant. It has
// to stand outside the unnamed namespace and before the first use as a column.
Q_DECLARE_METATYPE(CalibrationReadings::Entered)

namespace {
// The id of the DL type in the type table. Several SQL texts below write it out as 5, so the two
// have to agree.
constexpr int kDL = 5;
// A second queue of the test machine's, so that types can sit on two printers.
const QString kOtherQueue = QStringLiteral("EnvelopeDraft");

// Takes the four boxes in the order left, right, up, down. They remain text, so an entry such as
// 1.5a reaches CalibrationReadings::apply as it was typed.
Reading reading(const QString& left, const QString& right, const QString& up, const QString& down)
{
    Reading r;
    r.box[CalibrationReadings::Left] = left;
    r.box[CalibrationReadings::Right] = right;
    r.box[CalibrationReadings::Up] = up;
    r.box[CalibrationReadings::Down] = down;
    return r;
}

// A small layout: one text item at (20, 30), a postal code of six boxes 9 mm
// apart at (15, 10), and an item that is not printed.
struct SmallLayout
{
    PrintLayout page;
    QList<LayoutItem> items;
    SmallLayout()
    {
        page.billWidth = 220;
        page.billHeight = 110;
        // The offsets are added to each item's position: the text at (20, 30) prints at (21.5,
        // 28). Having one positive and one negative value makes a wrong sign show up.
        page.billLeft = 1.5;
        page.billTop = -2;
        LayoutItem text;
        text.fieldName = QStringLiteral("TxtClientName");
        text.caption = QStringLiteral("收信人姓名");
        text.notPrint = QStringLiteral("打印");
        text.printX = 20;
        text.printY = 30;
        LayoutItem code;
        code.fieldName = QStringLiteral("ZuziZozoInput1");
        code.caption = QStringLiteral("收信人邮编");
        code.notPrint = QStringLiteral("打印");
        // Six boxes have five gaps, so the last box starts 5 × 9 = 45 mm right of the first. The
        // expected marks and the spread of the spacing are worked out from this.
        code.lenSize = 6;
        code.printX = 15;
        code.printY = 10;
        code.printPitch = 9;
        // A copy of the text item at the same place, differing in its name, caption and print
        // setting. It stays last, so that the marks' indices 0, 1 and 2 belong to the name and the
        // code's two boxes.
        LayoutItem off = text;
        off.fieldName = QStringLiteral("TxtQinJi");
        off.caption = QStringLiteral("请寄");
        off.notPrint = QStringLiteral("不打印");
        items = {text, code, off};
    }
};

// Where a crosshair prints, read off the raster of its page: its vertical arm
// is the one column of ink that runs through a band above the centre from end
// to end, unbroken (ticks only reach right, labels are short), its horizontal
// arm the one row that runs through a band left of it.
QPointF crossAt(const PrintedEnvelope& sheet, const CalibrationSheet::Mark& mark)
{
    // The search covers 0.7 mm to each side of the expected place in strips 0.05 mm wide, so a
    // crosshair further off counts as not found. The band starts 2.2 mm from the centre and is
    // tested in pieces 0.2 mm long.
    constexpr double kStep = 0.05, kTo = 2.2, kAround = 0.7, kPiece = 0.2;
    // The band ends about 0.1 mm before the arm's tip. The arm has to be longer than 2.3 mm:
    // otherwise there would be no piece to test and each strip would pass as unbroken.
    const double from = mark.armMm - 0.1;
    const QPointF expected = mark.at;
    // Returns how far the arm lies from its expected place: to the right for the vertical arm,
    // downwards for the horizontal one.
    const auto arm = [&](bool vertical) {
        QList<double> through;
        for (double d = -kAround; d <= kAround; d += kStep) {
            // Ink in every short piece of the band: one unbroken line, not two
            // labels one above the other.
            bool unbroken = true;
            // The small margin keeps a rounding error in p from adding one more piece beyond the
            // end of the band. The loop stops at the first piece without ink.
            for (double p = kTo; p < from - 1e-9 && unbroken; p += kPiece) {
                const QRectF piece =
                    vertical ? QRectF(expected.x() + d, expected.y() - p - kPiece, kStep, kPiece)
                             : QRectF(expected.x() - p - kPiece, expected.y() + d, kPiece, kStep);
                unbroken = !sheet.inkIn(piece).isNull();
            }
            if (unbroken)
                through << d;
        }
        // Far outside the print tolerance, so a missing arm fails the caller's distance check, and
        // its message shows the odd position.
        if (through.isEmpty())
            return -1000.0;
        double sum = 0;
        for (const double d : through)
            sum += d;
        // Each d is the near edge of its strip, so half a step is added to get the middle. Ink in
        // the strips at -0.05 and 0 averages -0.025, and adding 0.025 gives 0: the line is where
        // it was expected.
        return sum / through.size() + kStep / 2;
    };
    // The vertical arm supplies the x error and the horizontal arm the y error.
    return expected + QPointF(arm(true), arm(false));
}

// The pages of a printed calibration sheet, read back one by one.
QList<PrintedEnvelope> readSheet(const QString& pdf, const CalibrationSheet& sheet, QSizeF size,
                                 int feed, QString* error)
{
    // On a wrong page count or an unreadable page the result is an empty list and the reason is in
    // *error, so callers test for an empty list before they index by mark.page.
    QList<PrintedEnvelope> pages(sheet.pages.size());
    if (readPdfWords(pdf).size() != sheet.pages.size()) {
        *error = QStringLiteral("not %1 pages in %2").arg(sheet.pages.size()).arg(pdf);
        return {};
    }
    // read counts pages from 1 while marks and the list count from 0, hence p + 1.
    for (int p = 0; p < pages.size(); ++p)
        if (!pages[p].read(pdf, size, feed, error, p + 1))
            return {};
    return pages;
}

// Groups of lines that touch one another: one per crosshair with its scale,
// one per bar. Two crosshairs drawn over each other make one group.
int touchingGroups(const QList<QRectF>& lines)
{
    QList<int> group(lines.size());
    std::iota(group.begin(), group.end(), 0);
    // Follows the links to the root and stores it on the way back, so later lookups are short. The
    // lambda calls itself, which is why it is held in a std::function.
    const std::function<int(int)> root = [&](int i) {
        return group[i] == i ? i : group[i] = root(group[i]);
    };
    for (int a = 0; a < lines.size(); ++a)
        for (int b = a + 1; b < lines.size(); ++b)
            if (lines[a].intersects(lines[b]))
                group[root(a)] = root(b);
    int roots = 0;
    // Only a root points to itself, so counting such lines counts the groups.
    for (int i = 0; i < lines.size(); ++i)
        roots += root(i) == i;
    return roots;
}

// The area a line inks. A bare horizontal or vertical line is an empty rectangle, and
// QRectF::intersects is false for those, so it is grown by half its width on each side: 10 mm at
// 0.2 mm wide becomes 10.2 × 0.2 mm. normalized() allows for lines drawn leftwards or upwards.
QRectF areaOf(const CalibrationSheet::Line& l)
{
    const double half = l.widthMm / 2;
    return QRectF(l.from, l.to).normalized().adjusted(-half, -half, half, half);
}

// Builds the failure text with the measured and the expected position, so a failed check shows in
// which direction and how far the print is off.
QString where(const CalibrationSheet::Mark& mark, QPointF cross)
{
    return QString("%1: cross at %2, %3 not %4, %5")
        .arg(mark.name)
        .arg(cross.x())
        .arg(cross.y())
        .arg(mark.at.x())
        .arg(mark.at.y());
}

// The item a printed word starts: its first line's position (or a postal-code
// box), within the print tolerance across and an em down.
int itemOfWord(const PrintLayout& page, const QList<LayoutItem>& items,
               const PrintedEnvelope::Word& w, int* box)
{
    // Rows are tried in order and the first match wins. The row returned is the index in items,
    // which is what CalibrationSheet::Mark::itemRow holds too.
    for (int row = 0; row < items.size(); ++row) {
        const LayoutItem& item = items.at(row);
        if (!item.isPrinted())
            continue;
        // A postal code without a spacing prints from one place, so it is treated like a text with
        // a single start.
        const int boxes =
            item.isPostalCode() && item.printPitch > 0 ? CalibrationSheet::boxCount(item) : 1;
        // Converts the font size from points to millimetres: 12 pt is 4.23 mm, so a word may start
        // up to about 2.5 mm above or below the item's position and still belong to it.
        const double em = item.fontSize * 25.4 / 72;
        for (int k = 0; k < boxes; ++k) {
            const double x = page.billLeft + item.printX + k * item.printPitch;
            const double y = page.billTop + item.printY;
            if (std::abs(w.box.left() - x) <= kPrintToleranceMm &&
                std::abs(w.box.top() - y) < 0.6 * em) {
                *box = k;
                return row;
            }
        }
    }
    // No item starts here, as with the later words of a text. *box is left as the caller set it.
    return -1;
}
} // namespace

// 打印校准页: the sheet's geometry, readings folded into the layout, and both
// read back from real PDFs printed through the program's own path.
class TestCalibration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sheetMarksEveryPrintedItem();
    void scaleAndBars();
    void readingsFold_data();
    void readingsFold();
    void crosshairsSitOnThePrintedItems_data();
    void crosshairsSitOnThePrintedItems();
    void nothingPrintsOverAnother_data();
    void nothingPrintsOverAnother();
    void postalMarksOnTheBoxesOfThePicture_data();
    void postalMarksOnTheBoxesOfThePicture();
    void readingsMoveTheNextPrintByExactlyThem();
    void badReadingKeepsEverything();
    void wholePageOffsetForEveryTypeOfThePrinter();
    void previewOfTheSheetPrintsIt();
    void sheetThroughTheTypesQueue();
    void sheetToAPdfFileReadsBackAsPrinted();

private:
    // Prints the form's envelope to a file of this name in the test's temporary folder and returns
    // the full path.
    QString printEnvelope(const QString& name);
    // What goes to a printer queue from now on goes to this PDF file.
    void printTo(const QString& file);
    // Replaces the previous settings window; the pointer returned belongs to the fixture and must
    // not be deleted by the caller.
    FrmPrintSet* openSettings();
    // Opens 输入校准读数 from the settings window and works it.
    void enterReadings(const std::function<void(QDialog*)>& work);
    // Row 0 of the grid is the whole page and row m + 1 belongs to mark m; the column is the
    // reading's box.
    static void type(QDialog* readings, int row, int box, const QString& text);

    EnvelopeFormFixture m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created by the first printTo. While it is null, prints go to the real queue, which
    // sheetThroughTheTypesQueue depends on.
    std::unique_ptr<PdfPrintTarget> m_target; // the printer queues' place
    Navigator m_navigator;
    // Owned here and built on the form, so cleanup deletes it before it closes the form's fixture.
    FrmPrintSet* m_settings = nullptr;
    // 打印校准页's print dialog, worked directly before it is confirmed.
    std::function<void(FrmPrintChoice&)> m_printDialog;
    // Counts how often the settings window asked where to print. Envelope prints from the form are
    // not counted.
    int m_printAsked = 0;
    std::unique_ptr<ScriptedPrintChoices> m_printChoices;
};

// Runs once before the first test, so the form, the sheets and the printed pages are drawn with
// the same substitute fonts.
void TestCalibration::initTestCase()
{
    FontSubstitutes::install();
}

// The picked recipient gives the envelope words that can be matched with items. Clearing the
// recorded boxes last means that last() and texts() show only what the test itself caused.
void TestCalibration::init()
{
    QVERIFY(m_env.open());
    m_env.form->pickRecipient(QStringLiteral("Zhang"), QStringLiteral("Acme"),
                              QStringLiteral("Lane"), QStringLiteral("100081"),
                              QStringLiteral("12345"));
    m_dir = std::make_unique<QTemporaryDir>();
    m_env.boxes->clear();
}

// The order matters: m_printDialog may hold references to locals of the finished test, the
// settings window depends on the form, and the temporary folder holds the PDFs, so it goes last.
void TestCalibration::cleanup()
{
    m_printDialog = nullptr;
    m_printAsked = 0;
    m_printChoices.reset();
    delete m_settings;
    m_settings = nullptr;
    m_target.reset();
    m_env.close();
    m_dir.reset();
}

// One target serves the whole test and is only pointed at another file. Each print needs its own
// call if the earlier PDF is to be kept.
void TestCalibration::printTo(const QString& file)
{
    if (!m_target)
        m_target = std::make_unique<PdfPrintTarget>();
    m_target->setFile(file);
}

QString TestCalibration::printEnvelope(const QString& name)
{
    const QString file = m_dir->filePath(name);
    printTo(file);
    m_env.form->printEnvelope();
    return file;
}

FrmPrintSet* TestCalibration::openSettings()
{
    delete m_settings;
    m_settings = new FrmPrintSet(m_env.form.get());
    m_navigator.answerRequestsOf(m_settings);
    // Destroys the old object before the new one is built. Assigning alone would construct the new
    // one first, and two would exist for a moment.
    m_printChoices.reset();
    m_printChoices = std::make_unique<ScriptedPrintChoices>([this](PrintChoice* choice) {
        // Both the form and the settings window ask through this object. A question from the form
        // is accepted unchanged; one from the settings window goes through the real dialog below.
        if (m_printChoices->lastOwner != m_settings)
            return true; // 打印信封 prints where offered
        ++m_printAsked;
        // The dialog is built and confirmed without being shown modally, so its own checks run on
        // the choice without an event loop.
        FrmPrintChoice dialog(*choice, PrinterAccess::installedNames(), m_settings);
        if (m_printDialog)
            m_printDialog(dialog);
        dialog.confirm();
        // If the dialog did not accept the choice, the print is cancelled and *choice keeps the
        // values that were offered.
        if (dialog.result() != QDialog::Accepted)
            return false;
        *choice = dialog.choice();
        return true;
    });
    m_settings->show();
    return m_settings;
}

// Needs openSettings first. The handler is registered before the click, since the click returns
// only once the readings window has closed.
void TestCalibration::enterReadings(const std::function<void(QDialog*)>& work)
{
    // Catches a window that never opened: the checks inside work would then not have run at all.
    bool opened = false;
    whenModal(QStringLiteral("FrmCalibrationReadings"), [&](QDialog* d) {
        opened = true;
        work(d);
    });
    m_settings->findChild<QPushButton*>("CmdCalibrateReadings")->click();
    QVERIFY(opened);
}

// Sets the cell's text directly, without an editor. The cell must already have an item.
void TestCalibration::type(QDialog* readings, int row, int box, const QString& text)
{
    readings->findChild<QTableWidget*>("GridReadings")->item(row, box)->setText(text);
}

void TestCalibration::sheetMarksEveryPrintedItem()
{
    const SmallLayout l;
    const CalibrationSheet sheet =
        CalibrationSheet::build(QStringLiteral("DL号信封"), l.page, l.items);
    // Of three items one is not printed, and the postal code gives two marks, so 1 + 2 = 3.
    QCOMPARE(sheet.marks.size(), 3); // the name, and the code's first and last box
    QCOMPARE(sheet.marks[0].kind, Kind::Item);
    // The item's position plus the page offset: 20 + 1.5 and 30 - 2.
    QCOMPARE(sheet.marks[0].at, QPointF(21.5, 28));
    QCOMPARE(sheet.marks[0].name, QString("收信人姓名"));
    // A postal code's marks stand on its first and last box centre, where the
    // digits' ink is centred (a 12 pt digit's about 1.1 mm right, 2.1 mm down
    // of where its line starts).
    const QPointF centre = QPointF(16.5, 8) + StandardEnvelopes::digitInkCentreMm(12);
    QVERIFY(centre.x() > 17.5 && centre.x() < 17.7 && centre.y() > 10 && centre.y() < 10.2);
    QCOMPARE(sheet.marks[1].kind, Kind::FirstBox);
    QCOMPARE(sheet.marks[1].at, centre);
    QCOMPARE(sheet.marks[1].name, QString("收信人邮编 首格"));
    QCOMPARE(sheet.marks[2].kind, Kind::LastBox);
    // Five gaps of 9 mm from the first box's mark, at the same height.
    QCOMPARE(sheet.marks[2].at, centre + QPointF(45, 0));
    QCOMPARE(sheet.marks[2].name, QString("收信人邮编 末格"));

    QCOMPARE(sheet.pages.size(), 1); // nothing close: one page
    QStringList texts;
    for (const auto& t : sheet.pages[0].texts)
        texts << t.text;
    for (const char* name : {"收信人姓名", "收信人邮编 首格", "收信人邮编 末格"})
        QVERIFY(texts.contains(name));
    QVERIFY(!texts.contains("请寄"));
    QVERIFY(texts.contains("打印校准页　DL号信封"));
    QVERIFY(texts.contains("信封 220 × 110 毫米　横向打印"));
    QVERIFY(texts.contains("整体偏移：水平 1.5 毫米　垂直 -2 毫米"));

    // The 5 mm grid over the envelope, shifted with it; labels every 10 mm.
    int across = 0, down = 0;
    for (const auto& line : sheet.pages[0].lines) {
        // The grid is told from the other lines by its grey alone.
        if (line.grey != CalibrationSheet::kGridGrey)
            continue;
        if (line.from.x() == line.to.x()) {
            // The offset is taken off first, as the grid moves with the envelope. Positions such
            // as 1.5 + 5k are exact in binary, so the remainder can be compared with 0.
            QCOMPARE(std::fmod(line.from.x() - 1.5, 5.0), 0.0);
            ++down;
        } else {
            QCOMPARE(std::fmod(line.from.y() + 2, 5.0), 0.0);
            ++across;
        }
    }
    // Both edges have a line, so there is one more line than there are 5 mm steps: 45 lines side
    // by side and 23 one below the other.
    QCOMPARE(down, 220 / 5 + 1);
    QCOMPARE(across, 110 / 5 + 1);
    // 210 and 100 are the last multiples of ten inside the 220 × 110 mm envelope.
    QVERIFY(texts.contains("210") && texts.contains("100"));
}

void TestCalibration::scaleAndBars()
{
    const SmallLayout l;
    const CalibrationSheet sheet =
        CalibrationSheet::build(QStringLiteral("DL号信封"), l.page, l.items);
    const QPointF c = sheet.marks[0].at;
    // Ticks every 0.5 mm over ±6 mm on both arms, none at the centre.
    QList<double> along, up;
    for (const auto& line : sheet.pages[0].lines) {
        // A width of 0.06 mm singles out the scale's ticks. The tests below keep those that start
        // on one of this mark's arms, so ticks of other marks are left out.
        if (line.widthMm != 0.06)
            continue;
        if (line.from.y() == c.y() && std::abs(line.from.x() - c.x()) <= 6 + 1e-9)
            along << line.from.x() - c.x();
        if (line.from.x() == c.x() && std::abs(line.from.y() - c.y()) <= 6 + 1e-9)
            up << line.from.y() - c.y();
    }
    // Twelve on each side of the centre, 0.5 to 6 mm. A tick at the centre would make it 25.
    QCOMPARE(along.size(), 24);
    QCOMPARE(up.size(), 24);
    // contains compares exactly. That works because the centre (21.5, 28) and steps of 0.5 have no
    // rounding error in binary.
    for (int k = 1; k <= 12; ++k) {
        QVERIFY(along.contains(k * 0.5) && along.contains(-k * 0.5));
        QVERIFY(up.contains(k * 0.5) && up.contains(-k * 0.5));
    }
    // The settings window's words on the four sides of the cross.
    const auto where = [&](const QString& word) {
        // Each crosshair may carry these words, so the one closest to this centre is taken. It is
        // kept as an offset from the centre, and its distance is therefore measured from the
        // origin.
        QPointF nearest(1000, 1000);
        for (const auto& t : sheet.pages[0].texts)
            if (t.text == word && QLineF(t.at, c).length() < QLineF(nearest, QPointF()).length())
                nearest = t.at - c;
        return nearest;
    };
    // The words have to stand beyond the 6 mm scale, on the side to which the print is to move:
    // left and up are negative.
    QVERIFY(where("左移").x() < -6);
    QVERIFY(where("右移").x() > 6);
    QVERIFY(where("上移").y() < -6);
    QVERIFY(where("下移").y() > 6);
    // A 100 mm bar each way.
    bool across = false, down = false;
    for (const auto& line : sheet.pages[0].lines) {
        // A width of 0.2 mm singles out the bars. The flags are only ever set, so other lines of
        // that width do no harm.
        if (line.widthMm != 0.2)
            continue;
        across |= line.from.y() == line.to.y() && line.to.x() - line.from.x() == 100;
        down |= line.from.x() == line.to.x() && line.to.y() - line.from.y() == 100;
    }
    QVERIFY(across && down);
}

void TestCalibration::readingsFold_data()
{
    QTest::addColumn<CalibrationReadings::Entered>("entered");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("billLeft");
    QTest::addColumn<double>("billTop");
    QTest::addColumn<QPointF>("name"); // the text item's new position
    QTest::addColumn<QPointF>("code"); // the postal code's new first box
    QTest::addColumn<double>("pitch");

    // The same object collects more readings from row to row, and each row stores a copy of its
    // state so far. Moving a row therefore changes what the later ones test.
    CalibrationReadings::Entered e;
    QTest::newRow("nothing read") << e << true << 1.5 << -2.0 << QPointF(20, 30) << QPointF(15, 10)
                                  << 9.0;
    // Right and down count as positive: 1.5 + 2 = 3.5 and -2 - 1 = -3.
    e.wholePage = reading("", "2", "1", "");
    QTest::newRow("whole page only: offsets move, items stay")
        << e << true << 3.5 << -3.0 << QPointF(20, 30) << QPointF(15, 10) << 9.0;
    // The item's own reading is its whole movement, and the page already moves it by (2, -1). It
    // was read 3 to the left and nothing vertically, so it has to move by (-3 - 2, 0 + 1), from
    // (20, 30) to (15, 31).
    e.marks.insert(0, reading("3", "", "", ""));
    QTest::newRow("one item read apart: moved by the difference")
        << e << true << 3.5 << -3.0 << QPointF(15, 31) << QPointF(15, 10) << 9.0;
    // Mark 2 is the last box: 2.5 read against 2 for the page leaves 0.5 mm, shared by five gaps,
    // so the spacing grows from 9 to 9.1. The first box stays in place.
    e.marks.insert(2, reading("", "2.5", "", ""));
    QTest::newRow("last box read apart: the spacing takes the spread")
        << e << true << 3.5 << -3.0 << QPointF(15, 31) << QPointF(15, 10) << 9.1;
    // The first box was read 2 to the right, the same as the page, so x stays 15. Down 0.3 against
    // up 1 moves it by 1.3, from 10 to 11.3. The spread to the last box is still 0.5.
    e.marks.insert(1, reading("", "2", "", "0.3"));
    QTest::newRow("first and last box both read")
        << e << true << 3.5 << -3.0 << QPointF(15, 31) << QPointF(15, 11.3) << 9.1;

    CalibrationReadings::Entered signs;
    // A minus in the right box moves left: 1.5 - 3 = -1.5. Up and down are netted: 0.2 - 0.1 =
    // 0.1, so -2 becomes -1.9.
    signs.wholePage = reading("", "-3", "0.1", "0.2");
    QTest::newRow("sign kept, plain decimals")
        << signs << true << -1.5 << -1.9 << QPointF(20, 30) << QPointF(15, 10) << 9.0;
    CalibrationReadings::Entered bad;
    // The expected positions of this row are only fillers, since readingsFold returns before it
    // compares them.
    bad.marks.insert(1, reading("1.5a", "", "", ""));
    QTest::newRow("not a number") << bad << false << 1.5 << -2.0 << QPointF(20, 30)
                                  << QPointF(15, 10) << 9.0;
}

void TestCalibration::readingsFold()
{
    QFETCH(CalibrationReadings::Entered, entered);
    QFETCH(bool, valid);
    const SmallLayout l;
    const CalibrationSheet sheet = CalibrationSheet::build(QStringLiteral("DL"), l.page, l.items);
    const auto out = CalibrationReadings::apply(l.page, l.items, sheet.marks, entered);
    QCOMPARE(out.valid, valid);
    if (!valid) {
        // Mark 1 and the left box are where the table's one invalid row has its bad text. A
        // further invalid row would need the same cell or columns of its own.
        QCOMPARE(out.badMark, 1);
        QCOMPARE(out.badBox, CalibrationReadings::Left);
        QCOMPARE(CalibrationReadings::badInput(), QString("输入的数据不规范，请重新输入！"));
        return;
    }
    // QTEST compares with the value of the named column in the current row, so the names here must
    // match those in readingsFold_data.
    QTEST(out.page.billLeft, "billLeft");
    QTEST(out.page.billTop, "billTop");
    QTEST(QPointF(out.items[0].printX, out.items[0].printY), "name");
    QTEST(QPointF(out.items[1].printX, out.items[1].printY), "code");
    QTEST(out.items[1].printPitch, "pitch");
    QCOMPARE(out.items[2].printX, 20.0); // not printed, not read, not moved
}

void TestCalibration::crosshairsSitOnThePrintedItems_data()
{
    QTest::addColumn<int>("feed");
    // 1 and 2 are the values of the type's feed column, FBillFangXiang, which the test writes to
    // the database.
    QTest::newRow("横向打印") << 1;
    QTest::newRow("纵向打印") << 2;
}

void TestCalibration::crosshairsSitOnThePrintedItems()
{
    QFETCH(int, feed);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ?, FBillLeft = 1.5, "
                    "FBillTop = -1 WHERE FPostID = 5",
                    {feed}));
    // The form read its layout when it opened, so it has to load again to take over the feed and
    // offsets just written.
    m_env.form->LoadLayout("New");
    const PrintLayout page = m_env.form->layout().page();
    const QList<LayoutItem> items = m_env.form->layout().items();
    const QSizeF size(page.billWidth, page.billHeight);

    const QString envelopePdf = printEnvelope("envelope.pdf");
    openSettings();
    const QString sheetPdf = m_dir->filePath("sheet.pdf");
    // Switched after the envelope was printed; otherwise the sheet would overwrite envelope.pdf,
    // which is needed for the comparison.
    printTo(sheetPdf);
    m_settings->findChild<QPushButton*>("CmdCalibrate")->click();
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);

    // Taken from the same window and layout as the printed sheet, so its marks are the expected
    // positions for that PDF.
    const CalibrationSheet built = m_settings->calibrationSheet();
    PrintedEnvelope envelope;
    QString error;
    QVERIFY2(envelope.read(envelopePdf, size, feed, &error), qPrintable(error));
    const QList<PrintedEnvelope> sheet = readSheet(sheetPdf, built, size, feed, &error);
    QVERIFY2(!sheet.isEmpty(), qPrintable(error));
    QCOMPARE(sheet[0].sheetMm(), envelope.sheetMm()); // the envelope's size and feed
    for (const PrintedEnvelope& page : sheet) {
        QStringList heading;
        for (const auto& w : page.words())
            heading << w.text;
        QVERIFY(heading.contains("DL号信封"));
        QVERIFY(heading.contains(feed == 2 ? "纵向打印" : "横向打印"));
    }

    // Every crosshair prints where its mark is, on its page; a text's first
    // glyph starts on it, a postal-code mark is on its red box's centre.
    const QHash<QString, QList<QRectF>> codeBoxes = standardCodeBoxes(kDL);
    const QList<CalibrationSheet::Mark>& marks = built.marks;
    QVERIFY(marks.size() >= 10);
    int matched = 0;
    for (const CalibrationSheet::Mark& mark : marks) {
        const QPointF cross = crossAt(sheet[mark.page], mark);
        QVERIFY2(QLineF(cross, mark.at).length() <= kPrintToleranceMm,
                 qPrintable(where(mark, cross)));
        // Postal-code marks stand on box centres and not where a digit's line starts, so they are
        // compared with the type's red boxes and not with printed words.
        if (mark.kind != Kind::Item) {
            // On the centre of the box the envelope shows.
            const QList<QRectF> boxes = codeBoxes.value(items[mark.itemRow].fieldName);
            QVERIFY(boxes.size() == 6);
            // The standard boxes are given without the page offset, so it is added before
            // comparing with the printed cross.
            const QPointF centre =
                (mark.kind == Kind::FirstBox ? boxes.first() : boxes.last()).center() +
                QPointF(page.billLeft, page.billTop);
            QVERIFY2(QLineF(centre, cross).length() <= kPrintToleranceMm,
                     qPrintable(QString("%1: the box's centre at %2, %3")
                                    .arg(where(mark, cross))
                                    .arg(centre.x())
                                    .arg(centre.y())));
            ++matched;
            continue;
        }
        for (const auto& w : envelope.words()) {
            int box = -1;
            // Only words that start this mark's item are compared. An item without a matching word
            // adds nothing to the count.
            if (itemOfWord(page, items, w, &box) != mark.itemRow)
                continue;
            QVERIFY2(std::abs(w.box.left() - cross.x()) <= kPrintToleranceMm,
                     qPrintable(QString("%1: \"%2\" at %3, cross at %4")
                                    .arg(mark.name, w.text)
                                    .arg(w.box.left())
                                    .arg(cross.x())));
            ++matched;
        }
    }
    // Guards against passing without having compared anything, for instance if no printed word
    // could be matched with an item.
    QVERIFY2(matched >= 10, qPrintable(QString::number(matched)));
}

void TestCalibration::nothingPrintsOverAnother_data()
{
    addStandardTypesInBothFeeds();
}

// On every type's sheet no crosshair, scale, bar or label prints over another
// (the grey grid runs under them): by the sheet's geometry, then on the
// printed pages, where the ink around each label is the label's own.
void TestCalibration::nothingPrintsOverAnother()
{
    QFETCH(int, postId);
    QFETCH(int, feed);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ?, FBillLeft = 0.5, "
                    "FBillTop = -0.5 WHERE FPostID = ?",
                    {feed, postId}));
    // The layout is loaded straight from the database, without the form, so each standard type can
    // be tested and not only the one the form shows.
    LayoutWorkingCopy layout;
    QImage picture;
    QVERIFY(LayoutLoader::load(postId, layout, &picture).ok());
    const PrintLayout page = layout.page();
    const QString typeName = QStringLiteral("信封类型");
    const CalibrationSheet sheet = CalibrationSheet::build(typeName, page, layout.items());
    QVERIFY(sheet.marks.size() >= 12);
    // Close items go on a second page at most.
    QVERIFY2(sheet.pages.size() <= 2, qPrintable(QString::number(sheet.pages.size())));

    for (int p = 0; p < sheet.pages.size(); ++p) {
        const CalibrationSheet::Page& drawn = sheet.pages[p];
        QList<QRectF> lines;
        // The grid runs under everything, and with it all the lines would join into one group.
        for (const auto& l : drawn.lines)
            if (l.grey != CalibrationSheet::kGridGrey)
                lines << areaOf(l);
        const int marksHere = int(std::count_if(sheet.marks.cbegin(), sheet.marks.cend(),
                                                [p](const auto& m) { return m.page == p; }));
        QVERIFY(marksHere > 0);
        // Ten marks on the first page must give 12 groups. Two crosshairs that touch give one
        // fewer, and a loose stroke gives one more.
        QCOMPARE(touchingGroups(lines), marksHere + (p == 0 ? 2 : 0)); // the bars on page 1
        for (int a = 0; a < drawn.texts.size(); ++a) {
            const auto& t = drawn.texts[a];
            // Overlap is mutual, so each label is compared only with those after it.
            for (int b = a + 1; b < drawn.texts.size(); ++b)
                QVERIFY2(!t.area().intersects(drawn.texts[b].area()),
                         qPrintable(QString("page %1: \"%2\" over \"%3\"")
                                        .arg(p + 1)
                                        .arg(t.text, drawn.texts[b].text)));
            for (const QRectF& l : std::as_const(lines))
                QVERIFY2(
                    !t.area().intersects(l),
                    qPrintable(QString("page %1: a line through \"%2\"").arg(p + 1).arg(t.text)));
        }
    }

    // Printed as 打印校准页 prints it.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    // Uses the same type name as the sheet built above, since the heading and therefore the
    // expected label areas depend on it.
    QVERIFY(EnvelopePrintJob::printCalibrationSheet(&printer, layout, typeName));
    // Runs only when the variable is set. QFile::copy does not replace an existing file, so an
    // older copy in that folder stays as it is.
    if (qEnvironmentVariableIsSet("QEL_SHEET_PDF_DIR")) // to look at
        QFile::copy(printer.outputFileName(),
                    QDir(qEnvironmentVariable("QEL_SHEET_PDF_DIR"))
                        .filePath(QString("sheet-%1-%2.pdf").arg(postId).arg(feed)));
    QString error;
    const QList<PrintedEnvelope> printed = readSheet(
        printer.outputFileName(), sheet, QSizeF(page.billWidth, page.billHeight), feed, &error);
    QVERIFY2(!printed.isEmpty(), qPrintable(error));
    for (int p = 0; p < sheet.pages.size(); ++p) {
        for (const auto& t : sheet.pages[p].texts) {
            // A scale's numbers stand 0.3 mm off their arm by design: the
            // geometry above keeps them clear.
            if (t.points == CalibrationSheet::kScalePoints)
                continue;
            // The label may ink its own area plus 0.25 mm on each side, to allow for glyph edges.
            const QRectF own = t.area().adjusted(-0.25, -0.25, 0.25, 0.25);
            // Searches a further 0.25 mm around that. A label of 10 × 3 mm owns 10.5 × 3.5 and is
            // searched over 11 × 4, so any ink in the outer ring stretches the result beyond own
            // and fails the check.
            const QRectF ink = printed[p].inkIn(own.adjusted(-0.25, -0.25, 0.25, 0.25));
            QVERIFY2(
                ink.isNull() || own.contains(ink),
                qPrintable(QString("page %1: ink from %2, %3 to %4, %5 around \"%6\" at %7, %8")
                               .arg(p + 1)
                               .arg(ink.left())
                               .arg(ink.top())
                               .arg(ink.right())
                               .arg(ink.bottom())
                               .arg(t.text)
                               .arg(t.at.x())
                               .arg(t.at.y())));
        }
        for (const CalibrationSheet::Mark& mark : sheet.marks) {
            if (mark.page != p)
                continue;
            const QPointF cross = crossAt(printed[p], mark);
            QVERIFY2(QLineF(cross, mark.at).length() <= kPrintToleranceMm,
                     qPrintable(where(mark, cross)));
        }
    }
}

void TestCalibration::postalMarksOnTheBoxesOfThePicture_data()
{
    QTest::addColumn<int>("postId");
    // One row for each standard type, so a new type is tested without a change here.
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        QTest::addRow("%s", qPrintable(type.code)) << type.postId;
}

// The postal-code marks of a fresh layout stand on the centres of the red
// boxes of the type's picture, the boxes the envelope shows (as the readings
// window says); their first and last boxes across, every box's edges around.
void TestCalibration::postalMarksOnTheBoxesOfThePicture()
{
    QFETCH(int, postId);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = 1.5, FBillTop = -1 "
                    "WHERE FPostID = ?",
                    {postId}));
    LayoutWorkingCopy layout;
    QImage picture;
    QVERIFY(LayoutLoader::load(postId, layout, &picture).ok());
    QVERIFY(!picture.isNull());
    const double perMm = StandardEnvelopes::kPixelsPerMm;
    // Only a strong red counts: white fails on green and blue, black on red.
    const auto red = [&picture](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.red() > 150 && c.green() < 130 && c.blue() < 130;
    };
    // From the mark outwards along a row or column to the box's edge.
    const auto edge = [&](QPoint from, QPoint step) {
        for (QPoint at = from; picture.rect().contains(at); at += step)
            if (red(at.x(), at.y()))
                return at;
        return QPoint(-1000, -1000);
    };
    const CalibrationSheet sheet =
        CalibrationSheet::build(QStringLiteral("信封"), layout.page(), layout.items());
    int boxes = 0;
    for (const CalibrationSheet::Mark& mark : sheet.marks) {
        if (mark.kind == Kind::Item)
            continue;
        // The picture knows nothing of the page offset, so the 1.5 and -1 written above are taken
        // off again.
        const QPointF onEnvelope = mark.at - QPointF(1.5, -1);
        const QPoint at = (onEnvelope * perMm).toPoint();
        const double left = edge(at, {-1, 0}).x(), right = edge(at, {1, 0}).x();
        const double top = edge(at, {0, -1}).y(), bottom = edge(at, {0, 1}).y();
        // A pixel p covers p to p + 1, so the middle between edge pixels 100 and 163 is (100 + 163
        // + 1) / 2 = 132. Dividing by perMm turns it into millimetres.
        const QPointF boxCentre = QPointF(left + right + 1, top + bottom + 1) / 2 / perMm;
        QVERIFY2(QLineF(boxCentre, onEnvelope).length() <= 0.45,
                 qPrintable(QString("%1 at %2, %3; the box's centre at %4, %5")
                                .arg(mark.name)
                                .arg(onEnvelope.x())
                                .arg(onEnvelope.y())
                                .arg(boxCentre.x())
                                .arg(boxCentre.y())));
        ++boxes;
    }
    QCOMPARE(boxes, 4); // the recipient's and the sender's first and last box
}

void TestCalibration::readingsMoveTheNextPrintByExactlyThem()
{
    // Taken before the readings are applied, because the words of the first print have to be
    // matched with the positions they were printed from.
    const PrintLayout page = m_env.form->layout().page();
    const QList<LayoutItem> items = m_env.form->layout().items();
    const QSizeF size(page.billWidth, page.billHeight);
    const QString beforePdf = printEnvelope("before.pdf");

    openSettings();
    const QList<CalibrationSheet::Mark> marks = m_settings->calibrationSheet().marks;
    // Marks are found by field name and kind, not by a fixed number, as their order depends on the
    // layout. A mark that is not found stays -1 and stops the test.
    int selfName = -1, codeLast = -1;
    for (int m = 0; m < marks.size(); ++m) {
        const LayoutItem& item = items[marks[m].itemRow];
        if (item.fieldName == "TxtSelfName")
            selfName = m;
        if (item.fieldName == "ZuziZozoInput1" && marks[m].kind == Kind::LastBox)
            codeLast = m;
    }
    QVERIFY(selfName >= 0 && codeLast >= 0);
    enterReadings([&](QDialog* d) {
        QVERIFY(!d->findChild<QTableWidget*>("GridReadings")
                     ->item(codeLast + 1, 2)
                     ->flags()
                     .testFlag(Qt::ItemIsEditable)); // a last box reads across only
        // The page moves 2 right and 1 up, the sender's organisation was read 3 left, and the
        // recipient code's last box 2.5 right.
        type(d, 0, CalibrationReadings::Right, "2");
        type(d, 0, CalibrationReadings::Up, "1");
        type(d, selfName + 1, CalibrationReadings::Left, "3");
        type(d, codeLast + 1, CalibrationReadings::Right, "2.5");
        d->findChild<QPushButton*>("CmdOk")->click();
    });
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::saveDone()); // saved as 保存设置 saves
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             2.0);
    QCOMPARE(queryValue("SELECT FBillTop FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             -1.0);
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 1").toDouble(),
             0.0); // other types only when asked
    m_settings->findChild<QPushButton*>("CmdClose")->click();
    m_env.form->LoadLayout("New"); // as the form does after the settings window

    const QString afterPdf = printEnvelope("after.pdf");
    PrintedEnvelope before, after;
    QString error;
    QVERIFY2(before.read(beforePdf, size, 1, &error), qPrintable(error));
    QVERIFY2(after.read(afterPdf, size, 1, &error), qPrintable(error));

    // Every item's first glyph moved by the whole-page reading, the sender's
    // organisation by its own, and the recipient's code boxes spread 0.5 mm.
    int checked = 0;
    for (const auto& w : before.words()) {
        int box = -1;
        const int row = itemOfWord(page, items, w, &box);
        if (row < 0)
            continue;
        // The page's reading applies to each item without one of its own. The organisation's
        // replaces it and is not added to it: (-3, 0), not (-1, -1).
        QPointF move(2, -1);
        if (items[row].fieldName == "TxtSelfName")
            move = QPointF(-3, 0);
        else if (items[row].fieldName == "ZuziZozoInput1")
            move += QPointF(0.1 * box, 0);
        const QPointF expected = w.box.topLeft() + move;
        // The same text may be printed in several places, such as a digit in both codes. A radius
        // of 0.3 mm finds the right one, and the check below then demands 0.02 mm.
        const PrintedEnvelope::Word* found = nullptr;
        for (const auto& a : after.words())
            if (a.text == w.text && QLineF(a.box.topLeft(), expected).length() < 0.3)
                found = &a;
        QVERIFY2(found, qPrintable(QString("\"%1\" (%2) not moved by %3, %4")
                                       .arg(w.text, items[row].fieldName)
                                       .arg(move.x())
                                       .arg(move.y())));
        QVERIFY2(QLineF(found->box.topLeft(), expected).length() < 0.02,
                 qPrintable(QString("\"%1\" moved %2, %3 not %4, %5")
                                .arg(w.text)
                                .arg(found->box.left() - w.box.left())
                                .arg(found->box.top() - w.box.top())
                                .arg(move.x())
                                .arg(move.y())));
        ++checked;
    }
    // Makes sure that enough words were matched for the comparison to mean something.
    QVERIFY2(checked >= 12, qPrintable(QString::number(checked)));
}

void TestCalibration::badReadingKeepsEverything()
{
    openSettings();
    bool stayed = false;
    QString kept;
    enterReadings([&](QDialog* d) {
        // A valid reading next to a bad one in another row: the valid one must not be applied by
        // itself either.
        type(d, 0, CalibrationReadings::Right, "2");
        type(d, 1, CalibrationReadings::Down, "1.5a");
        d->findChild<QPushButton*>("CmdOk")->click();
        // Read right after OK and checked once the window has closed: a refused entry has to leave
        // it open.
        stayed = d->isVisible();
        auto* grid = d->findChild<QTableWidget*>("GridReadings");
        kept = grid->item(0, CalibrationReadings::Right)->text() + "|" +
               grid->item(1, CalibrationReadings::Down)->text();
        // The cursor has to stand on the bad cell, row 1 and the down column, so that it can be
        // corrected at once.
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), int(CalibrationReadings::Down));
    });
    QVERIFY(stayed);
    QCOMPARE(kept, QString("2|1.5a"));
    QCOMPARE(m_env.boxes->last().text, QString("输入的数据不规范，请重新输入！"));
    QCOMPARE(m_env.boxes->last().caption, QString("提示"));
    // Neither the page nor the items may have changes waiting to be saved, and the stored offset
    // is still the initial 0.
    QVERIFY(!m_env.form->layout().isPagePending() && !m_env.form->layout().areItemsPending());
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             0.0);
}

void TestCalibration::wholePageOffsetForEveryTypeOfThePrinter()
{
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    QVERIFY2(queues.contains(kOtherQueue) && queues.contains(QPrinterInfo::defaultPrinterName()),
             "run the tests through scripts/test-env.sh, which sets up both queues");
    // DL and B6 on the default printer by choice, C5 by default; C4 on the other.
    const QString printer = QPrinterInfo::defaultPrinterName();
    // Types 3, 4 and 6 get no entry and so fall to the default printer, like the two remembered
    // for it. Type 2 is the one that must stay out.
    ProgramPrinter::remember(kDL, printer);
    ProgramPrinter::remember(1, printer);
    ProgramPrinter::remember(2, kOtherQueue);
    // Starting values other than zero tell adding the reading apart from overwriting the offset
    // with it.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = 0.7, FBillTop = 0.2 "
                    "WHERE FPostID IN (1, 2)"));

    openSettings();
    QString offer;
    enterReadings([&](QDialog* d) {
        auto* all = d->findChild<QCheckBox*>("ChkAllTypesOfPrinter");
        QVERIFY(all->isEnabled());
        offer = all->text();
        all->setChecked(true);
        type(d, 0, CalibrationReadings::Right, "1.5");
        type(d, 0, CalibrationReadings::Down, "0.1");
        d->findChild<QPushButton*>("CmdOk")->click();
    });
    // The offer names the other types on this printer. DL is left out because it is the type being
    // calibrated.
    QVERIFY2(offer.contains(printer) && offer.contains("B6号信封") && offer.contains("C5号信封") &&
                 !offer.contains("C4号信封") && !offer.contains("DL号信封"),
             qPrintable(offer));
    // Reads the stored values from the table, so the checks see what was saved and not what a
    // window still holds.
    const auto offset = [](int postId) {
        return QPointF(
            queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId})
                .toDouble(),
            queryValue("SELECT FBillTop FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId})
                .toDouble());
    };
    QCOMPARE(offset(kDL), QPointF(1.5, 0.1));
    QCOMPARE(offset(1), QPointF(2.2, 0.3)); // 0.7 + 1.5, 0.2 + 0.1 as plain decimals
    QCOMPARE(offset(3), QPointF(1.5, 0.1));
    QCOMPARE(offset(4), QPointF(1.5, 0.1));
    QCOMPARE(offset(6), QPointF(1.5, 0.1));
    QCOMPARE(offset(2), QPointF(0.7, 0.2)); // another printer's feed
    // The message names four types, matching the checks of types 1, 3, 4 and 6 above; DL itself is
    // not listed.
    QCOMPARE(
        m_env.boxes->last().text,
        PrintSetTexts::offsetSharedWith(printer, {"B6号信封", "C5号信封", "C6号信封", "ZL号信封"}));
}

void TestCalibration::previewOfTheSheetPrintsIt()
{
    openSettings();
    const QString sheetPdf = m_dir->filePath("sheet.pdf");
    // The preview's print button sends the sheet to the printer's place, so the file has to be set
    // before the preview opens.
    printTo(sheetPdf);
    int pages = 0;
    QString title;
    whenModal(QStringLiteral("FrmPrintPreview"), [&](QDialog* d) {
        title = d->windowTitle();
        pages = d->findChild<QPrintPreviewWidget*>("PreviewView")->pageCount();
        d->findChild<QPushButton*>("CmdPrint")->click();
    });
    m_settings->findChild<QPushButton*>("CmdCalibratePreview")->click();
    QCOMPARE(title, QString("打印预览 – 校准页"));
    // The preview has to show as many pages as the sheet has, including a second one for close
    // items.
    QCOMPARE(pages, m_settings->calibrationSheet().pages.size());
    QVERIFY(QFileInfo(sheetPdf).size() > 0); // 打印校准页 in the preview printed the sheet
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);
    QVERIFY(!m_env.boxes->texts().contains("打印机连接错误"));
}

// 打印校准页 with nothing put in the printer's place: the sheet goes to the
// queue the program keeps for the type, and cups-pdf's sheet has the
// crosshairs on the items' positions.
void TestCalibration::sheetThroughTheTypesQueue()
{
    // Fails and does not skip, so a run without print queues cannot look like a complete one.
    if (qEnvironmentVariable("QEL_CUPS_READY") != QLatin1String("1"))
        QFAIL("No CUPS print queue: run through scripts/test-env.sh (QEL_CUPS_READY is not 1).");
    QVERIFY2(QPrinterInfo::availablePrinterNames().contains(kOtherQueue), "no second queue");
    // Kept to show afterwards that printing on another queue leaves the system's default printer
    // as it was.
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    ProgramPrinter::remember(kDL, kOtherQueue);
    // Offsets of this run only: a sheet of another run would not match them.
    const double left = 0.1 * (QCoreApplication::applicationPid() % 50);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = ?, FBillTop = 0.5 "
                    "WHERE FPostID = 5",
                    {left}));
    m_env.form->LoadLayout("New");
    const PrintLayout page = m_env.form->layout().page();

    openSettings();
    // One second early, so that a file whose time is cut to whole seconds still counts as newer
    // than the start.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    m_settings->findChild<QPushButton*>("CmdCalibrate")->click();
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);
    // cups-pdf names the file after the job ("校准页 – DL号信封", its bytes
    // escaped). Its text is not read: cups-pdf turns the Chinese glyphs into
    // unnamed ones.
    const QString file =
        waitForCupsPdf(start, QSizeF(page.billWidth, page.billHeight), QStringLiteral("_DL_"));
    QVERIFY2(!file.isEmpty(), "cups-pdf wrote no calibration sheet");
    QCOMPARE(QPrinterInfo::defaultPrinterName(), systemDefault);

    const CalibrationSheet built = m_settings->calibrationSheet();
    QString error;
    // The last argument but one is the feed, 1 for 横向打印; this test leaves the type's feed as it
    // is.
    const QList<PrintedEnvelope> sheet =
        readSheet(file, built, QSizeF(page.billWidth, page.billHeight), 1, &error);
    QVERIFY2(!sheet.isEmpty(), qPrintable(error));
    for (const CalibrationSheet::Mark& mark : built.marks) {
        const QPointF cross = crossAt(sheet[mark.page], mark);
        QVERIFY2(QLineF(cross, mark.at).length() <= kPrintToleranceMm,
                 qPrintable(where(mark, cross)));
    }
}

// 打印校准页 asks where, as 打印信封 does: here a PDF file, whose text reads
// back as printed (水 and 米 not as their radicals); the readings window then
// names the printer its readings belong to.
void TestCalibration::sheetToAPdfFileReadsBackAsPrinted()
{
    openSettings();
    const QString sheetPdf = m_dir->filePath("sheet.pdf");
    // Runs before the dialog is confirmed, so the changed destination passes through the dialog's
    // own checks. It refers to sheetPdf, a local, and is cleared in cleanup.
    m_printDialog = [&sheetPdf](FrmPrintChoice& dialog) {
        PrintChoice choice = dialog.choice();
        choice.destination = PrintChoice::Destination::PdfFile;
        choice.pdfFile = sheetPdf;
        dialog.setChoice(choice);
    };
    m_settings->findChild<QPushButton*>("CmdCalibrate")->click();
    QCOMPARE(m_printAsked, 1);
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);
    // The words are joined as read, without normalisation: a character printed as its radical's
    // form has to fail here.
    QStringList words;
    for (const PdfPage& page : readPdfWords(sheetPdf))
        for (const PdfWord& w : page.words)
            words << w.text;
    const QString text = words.join(' ');
    for (const char* printed : {"打印校准页", "DL号信封", "整体偏移：水平", "毫米", "左移", "下移"})
        QVERIFY2(text.contains(QString::fromUtf8(printed)),
                 qPrintable(QString::fromUtf8(printed) + " not in " + text));

    QString printerLine;
    enterReadings([&](QDialog* readings) {
        printerLine = readings->findChild<QLabel*>("LblReadingsPrinter")->text();
        // Closes the readings window without applying anything; only its printer line is wanted.
        readings->reject();
    });
    const QString printer = m_settings->printerName();
    // The expected line depends on whether the type has a printer by now, since a PDF file was
    // chosen and no queue.
    QCOMPARE(printerLine, printer.isEmpty()
                              ? QString("这种信封还没有选择打印机：请先打印校准页，在打印窗口中选择"
                                        "打印机。")
                              : "这些读数用于打印机：" + printer);
}

// Creates the application object the windows need and runs the test slots in the order they are
// declared, each between init and cleanup.
QTEST_MAIN(TestCalibration)
#include "test_calibration.moc"
