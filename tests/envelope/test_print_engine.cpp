/*
 * Checks how an envelope becomes printer calls, with a surface that records every call and printed
 * line in place of a printer. The wrapping tests use the line splitter or PrintWrapped directly;
 * the others run PrintEnvelope on a page, a list of items and contents keyed by field name, then
 * compare texts, positions or the order of calls. Sizes go in as millimetres and positions come
 * out as twips. The engine's last argument picks how the page size is set: "win98" sets it on the
 * surface, "win2000" through a spooler form. A refused or failed job returns false with the
 * message for the operator, and the engine shows no box itself.
 */
#include "1-platform/Clock.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/PaperSpooler.h"
#include "6-envelope/RecordingPrintSurface.h"
#include "support/TestServices.h"

#include <QtTest>

namespace {
// The engine compares this word exactly; the same word with a trailing blank already means that
// the item is not printed.
const QString kPrint = QStringLiteral("打印");

// By default a 220 x 110 mm envelope without offsets, in orientation 1. Left and top shift all
// items of the page together.
PrintLayout envelopePage(double left = 0, double top = 0, int orientation = 1)
{
    PrintLayout page;
    page.billWidth = 220;
    page.billHeight = 110;
    page.billLeft = left;
    page.billTop = top;
    page.fangXiang = orientation;
    return page;
}

// The default wrap of 100 keeps the short texts of these tests on one line, so a test that wants
// several lines must pass its own. At 12 points a line is 240 twips high.
LayoutItem textItem(int id, const QString& name, double x, double y, double wrap = 100)
{
    LayoutItem item;
    item.id = id;
    item.fieldName = name;
    item.notPrint = kPrint;
    item.fontName = QStringLiteral("宋体");
    item.fontSize = 12;
    item.printX = x;
    item.printY = y;
    item.printWrap = wrap;
    return item;
}

// The pitch decides how the code prints: above zero it is the distance in millimetres from box to
// box, with zero the code goes out as one run of text.
LayoutItem codeItem(const QString& name, double x, double y, double pitch)
{
    LayoutItem item = textItem(9, name, x, y, 6);
    item.lenSize = 6;
    item.printPitch = pitch;
    return item;
}

// Stays in float at both steps because the tests compare with the engine's float results almost
// exactly; working in double would differ in the last digits and fail. Example: 20 mm gives 1134
// twips.
float twips(double mm)
{
    return float(mm) * 56.7f;
}

// A spooler on which every operation succeeds. It reports the forms added so far as the installed
// ones, so the engine finds a form again after adding it.
class CountingSpooler : public PaperSpooler
{
public:
    // Kept after close, so a test can read it once the job is over.
    QList<PaperForm> added;
    bool open() override { return true; }
    void close() override {}
    QList<PaperForm> forms() override { return added; }
    bool addForm(const PaperForm& form) override
    {
        added << form;
        return true;
    }
    bool deleteForm(const QString&) override
    {
        // Drops every form whatever name is given, which is enough while a job works with a single
        // form.
        added.clear();
        return true;
    }
    bool applyForm(const QString&) override { return true; }
};
} // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once for each row.
// The column names and types there must match the QFETCH lines.
class TestPrintEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapping_data();
    void wrapping();
    void surrogatePairsStayWhole_data();
    void surrogatePairsStayWhole();
    void wrappedLinesStartAtTheFirstX();
    void itemsPrintAtPageOffsetPlusItemPosition_data();
    void itemsPrintAtPageOffsetPlusItemPosition();
    void onlyVisibleItemsSwitchedToPrintArePrinted();
    void itemsPrintInTheirRowOrder();
    void postalCodeBoxByBox();
    void postalCodeAsOneRun();
    void checkBoxPrintsTickOnlyWhenTicked();
    void unknownControlStopsTheJob();
    void badFontSizeStopsTheJobBeforeItStarts();
    void unknownControlOfAnUnprintedItemIsHarmless();
    void printerFailureIsReportedAndSettingsRestored();
    void printerSettingsAreRestored();
    void olderFamilySetsThePageSizeDirectly();
    void newerFamilySelectsAFormOfTheEnvelopeSize();
    void orientationCodes_data();
    void orientationCodes();
    void longAddressWithWrapOne();
    void fixedTextsDatesAndBold_data();
    void fixedTextsDatesAndBold();
};

void TestPrintEngine::wrapping_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("wrap");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("23 at 10") << 23 << 10.0 << QList<int>{10, 10, 3};
    QTest::newRow("23 at 23") << 23 << 23.0 << QList<int>{23};
    QTest::newRow("exactly wrap") << 10 << 10.0 << QList<int>{10};
    QTest::newRow("wrap plus one") << 11 << 10.0 << QList<int>{10, 1};
    // The fraction is dropped and not rounded: 3.9 cuts after 3 characters, so 7 characters give
    // 3, 3 and 1.
    QTest::newRow("fraction acts as floor") << 7 << 3.9 << QList<int>{3, 3, 1};
    // Below one no character fits the first line, so it stays empty, and then each line takes one
    // character: 3 characters give the sizes 0, 1, 1, 1. Zero and negative wraps behave the same.
    QTest::newRow("wrap below one") << 3 << 0.5 << QList<int>{0, 1, 1, 1};
    QTest::newRow("wrap zero") << 2 << 0.0 << QList<int>{0, 1, 1};
    QTest::newRow("negative wrap") << 2 << -4.0 << QList<int>{0, 1, 1};
    // Empty text still gives one empty line, and with wrap zero it is not followed by a second. An
    // empty text box therefore prints an empty line.
    QTest::newRow("empty text") << 0 << 10.0 << QList<int>{0};
    QTest::newRow("empty text wrap zero") << 0 << 0.0 << QList<int>{0};
}

void TestPrintEngine::wrapping()
{
    QFETCH(int, length);
    QFETCH(double, wrap);
    QFETCH(QList<int>, lines);
    // Chinese characters and Latin letters count alike.
    QString text;
    // Alternates Latin letters and Chinese characters: length 4 gives a信c信. Each is one UTF-16
    // unit, so the sizes below are also character counts.
    for (int i = 0; i < length; ++i)
        text += i % 2 ? QChar(u'信') : QChar(u'a' + i % 26);
    const QStringList got = EnvelopePrintEngine::wrapLines(text, wrap);
    QList<int> sizes;
    for (const QString& line : got)
        sizes << int(line.size());
    QCOMPARE(sizes, lines);
    // The lines joined together must give the text again, so the cuts neither lose nor repeat a
    // character, which the sizes alone would not show.
    QCOMPARE(got.join(QString()), text);
}

void TestPrintEngine::surrogatePairsStayWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("wrap");
    QTest::addColumn<QStringList>("lines");
    // This character takes two UTF-16 units in a QString and so counts as two towards the wrap. A
    // cut between them would print two broken halves.
    const QString ext = QString::fromUcs4(U"\U00020BB7"); // 𠮷, CJK Extension B
    // A cut after three units would split the pair, so the first line ends early at "ab". The pair
    // and "c" then fill the next three units, and "d" is left over.
    QTest::newRow("pair at the cut")
        << "ab" + ext + "cd" << 3.0 << QStringList{"ab", ext + "c", "d"};
    QTest::newRow("pair fits") << "a" + ext + "cd" << 3.0 << QStringList{"a" + ext, "cd"};
    // The pair is wider than the wrap, yet it goes whole onto a line of its own; the limit gives
    // way, not the character.
    QTest::newRow("wrap one") << ext + "a" + ext << 1.0 << QStringList{ext, "a", ext};
    QTest::newRow("wrap below one") << ext + "a" << 0.5 << QStringList{"", ext, "a"};
    QTest::newRow("all pairs at two") << ext + ext + ext << 2.0 << QStringList{ext, ext, ext};
}

void TestPrintEngine::surrogatePairsStayWhole()
{
    QFETCH(QString, text);
    QFETCH(double, wrap);
    QFETCH(QStringList, lines);
    QCOMPARE(EnvelopePrintEngine::wrapLines(text, wrap), lines);
}

void TestPrintEngine::wrappedLinesStartAtTheFirstX()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    // The font size is set first because the line height follows from it, and PrintWrapped starts
    // from the position set here.
    surface.setFontSize(12);
    surface.setCurrentX(1000);
    surface.setCurrentY(500);
    engine.PrintWrapped(QStringLiteral("北京市海淀区中关村南大街五号院一号楼三单元"), 10);
    QCOMPARE(surface.lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each line goes back to x 1000 instead of the left edge of the page. With 21 characters
        // at wrap 10 there are three lines, at y 500, 740 and 980.
        QCOMPARE(surface.lines[i].x, 1000.0);
        QCOMPARE(surface.lines[i].y, 500.0 + i * surface.lineHeight());
    }
}

void TestPrintEngine::itemsPrintAtPageOffsetPlusItemPosition_data()
{
    QTest::addColumn<double>("billLeft");
    QTest::addColumn<double>("billTop");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("no offset") << 0.0 << 0.0 << 20.0 << 32.0;
    // A negative page offset moves the item left: -113.4 + 1134 gives 1020.6 twips.
    QTest::newRow("page left -2") << -2.0 << 0.0 << 20.0 << 32.0;
    QTest::newRow("page offsets") << 3.5 << 80.0 << 20.0 << 32.0;
    // The result may lie outside the page and is not clamped: 56.7 - 283.5 gives -226.8 twips for
    // x.
    QTest::newRow("negative item") << 1.0 << 1.0 << -5.0 << -0.5;
}

void TestPrintEngine::itemsPrintAtPageOffsetPlusItemPosition()
{
    QFETCH(double, billLeft);
    QFETCH(double, billTop);
    QFETCH(double, x);
    QFETCH(double, y);
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    EnvelopeContents contents{{"TxtClientName", ControlContent::textBox("张三")}};
    QVERIFY(engine.PrintEnvelope(envelopePage(billLeft, billTop),
                                 {textItem(1, "TxtClientName", x, y)}, contents));
    QCOMPARE(surface.lines.size(), 1);
    QCOMPARE(surface.lines[0].text, QStringLiteral("张三"));
    // Offset and position are converted separately and then added as floats. Adding the
    // millimetres first could round differently and miss the expected value.
    QCOMPARE(surface.lines[0].x, double(twips(billLeft) + twips(x)));
    QCOMPARE(surface.lines[0].y, double(twips(billTop) + twips(y)));
    QCOMPARE(surface.lines[0].fontName, QStringLiteral("宋体"));
    QCOMPARE(surface.lines[0].fontSize, 12.0);
}

void TestPrintEngine::onlyVisibleItemsSwitchedToPrintArePrinted()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    // Each of the first three items has a different reason not to print: a hidden control, the
    // switch set to off, and a switch with a trailing blank. The other two must print.
    LayoutItem off = textItem(2, "TxtSelfName", 10, 10);
    off.notPrint = QStringLiteral("不打印");
    LayoutItem trailingBlank = textItem(3, "TxtQinJi", 10, 10);
    trailingBlank.notPrint = QStringLiteral("打印 ");
    EnvelopeContents contents{{"TxtClientName", ControlContent::textBox("hidden", false)},
                              {"TxtSelfName", ControlContent::textBox("off")},
                              {"TxtQinJi", ControlContent::textBox("blank")},
                              {"TxtShou", ControlContent::textBox("收")},
                              {"TxtClientAdd", ControlContent::textBox("")}};
    QVERIFY(
        engine.PrintEnvelope(envelopePage(),
                             {textItem(1, "TxtClientName", 10, 10), off, trailingBlank,
                              textItem(4, "TxtShou", 10, 10), textItem(5, "TxtClientAdd", 1, 1)},
                             contents));
    QCOMPARE(surface.lines.size(), 2);
    QCOMPARE(surface.lines[0].text, QStringLiteral("收"));
    QCOMPARE(surface.lines[1].text, QString()); // an empty text box: an empty line
}

void TestPrintEngine::itemsPrintInTheirRowOrder()
{
    // The working copy hands items in ascending FID order; the engine keeps it.
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    EnvelopeContents contents{{"A", ControlContent::textBox("3")},
                              {"B", ControlContent::textBox("5")}};
    QVERIFY(engine.PrintEnvelope(envelopePage(), {textItem(3, "A", 1, 1), textItem(5, "B", 1, 1)},
                                 contents));
    QCOMPARE(surface.lines[0].text, QStringLiteral("3"));
    QCOMPARE(surface.lines[1].text, QStringLiteral("5"));
}

void TestPrintEngine::postalCodeBoxByBox()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    EnvelopeContents contents{
        {"ZuziZozoInput1", ControlContent::postalCode(PostalCodeContent::fromCode("100871", 6))}};
    QVERIFY(engine.PrintEnvelope(envelopePage(-2, 1), {codeItem("ZuziZozoInput1", 20, 12, 7)},
                                 contents));
    QCOMPARE(surface.lines.size(), 6);
    // The left edge of each box in millimetres: 20 plus 7 for each box before it. The page offset
    // of -2 is taken off in the comparison below, so the last digit lands at 53 mm.
    const QList<double> mm{20, 27, 34, 41, 48, 55};
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(surface.lines[k].text, QString(QStringLiteral("100871")[k]));
        QCOMPARE(surface.lines[k].x, double(twips(-2) + twips(20) + float(k) * twips(7)));
        // Checks the same position against plain millimetres, independently of the float formula
        // above. The tolerance covers the float rounding.
        QVERIFY(qAbs(surface.lines[k].x - (mm[k] - 2) * 56.7) < 0.01);
        QCOMPARE(surface.lines[k].y, double(twips(1) + twips(12)));
    }

    // A short code fills the last boxes; the empty boxes print blank.
    surface.lines.clear();
    contents["ZuziZozoInput1"].code = PostalCodeContent::fromCode("871", 6);
    QVERIFY(
        engine.PrintEnvelope(envelopePage(), {codeItem("ZuziZozoInput1", 20, 12, 7)}, contents));
    QCOMPARE(surface.lines.size(), 6);
    QCOMPARE(surface.lines[0].text, QStringLiteral(" "));
    // The three digits go to the right: boxes 0 to 2 are blank and box 3 holds the first digit.
    QCOMPARE(surface.lines[3].text, QStringLiteral("8"));

    // No boxes, nothing printed.
    surface.lines.clear();
    // The item still says six boxes, so the number of boxes printed comes from the contents and
    // not from the layout.
    contents["ZuziZozoInput1"].code = PostalCodeContent::fromCode("871", 0);
    QVERIFY(
        engine.PrintEnvelope(envelopePage(), {codeItem("ZuziZozoInput1", 20, 12, 7)}, contents));
    QVERIFY(surface.lines.isEmpty());
}

void TestPrintEngine::postalCodeAsOneRun()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    PostalCodeContent code = PostalCodeContent::fromCode("010000", 6);
    // These three fields matter only for the single run: a text in front of the number and two
    // positions whose difference shifts the whole run.
    code.moneyBZ = QStringLiteral("邮编");
    code.moneyBZLeft = 2;
    code.moneyLeft = 30;
    QCOMPARE(code.money, 10000.0);
    EnvelopeContents contents{{"ZuziZozoInput2", ControlContent::postalCode(code)}};
    QVERIFY(engine.PrintEnvelope(envelopePage(1, 2), {codeItem("ZuziZozoInput2", 20, 12, 0)},
                                 contents));
    QCOMPARE(surface.lines.size(), 1);
    // The run prints the code as a number, so 010000 comes out as 10000 without its leading zero.
    // The box by box print keeps zeros because it works on characters.
    QCOMPARE(surface.lines[0].text, QStringLiteral("邮编 10000"));
    // The difference 2 - 30 counts 15 twips a unit, which is -420. With the page at 56.7 and the
    // item at 1134 the run starts at 770.7 twips.
    QCOMPARE(surface.lines[0].x, double(twips(1) + 15.0f * (2 - 30) + twips(20)));
    QCOMPARE(surface.lines[0].y, double(twips(2) + twips(12)));

    // Zero prints as a digit and not as an empty text.
    QCOMPARE(EnvelopePrintEngine::formatCode(0), QStringLiteral("0"));
    QCOMPARE(EnvelopePrintEngine::formatCode(100871), QStringLiteral("100871"));
}

void TestPrintEngine::checkBoxPrintsTickOnlyWhenTicked()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    // The two check boxes differ only in the fourth value, the tick; both are visible.
    ControlContent ticked{ControlKind::CheckBox, true, {}, true, {}};
    ControlContent unticked{ControlKind::CheckBox, true, {}, false, {}};
    ControlContent button{ControlKind::Other, true, QStringLiteral("按钮"), false, {}};
    ControlContent label{ControlKind::Label, true, QStringLiteral("标签文字"), false, {}};
    EnvelopeContents contents{
        {"ChkA", ticked}, {"ChkB", unticked}, {"Command4", button}, {"LblA", label}};
    QVERIFY(engine.PrintEnvelope(envelopePage(),
                                 {textItem(1, "ChkA", 5, 6), textItem(2, "ChkB", 1, 1),
                                  textItem(3, "Command4", 1, 1), textItem(4, "LblA", 7, 8, 2)},
                                 contents));
    // One line for the tick and two for the label, whose four characters wrap at 2. The unticked
    // box and the button print nothing at all, unlike an empty text box, which prints an empty
    // line.
    QCOMPARE(surface.lines.size(), 3);
    QCOMPARE(surface.lines[0].text, QStringLiteral("√"));
    QCOMPARE(surface.lines[0].x, double(twips(5)));
    QCOMPARE(surface.lines[1].text, QStringLiteral("标签"));
    QCOMPARE(surface.lines[2].text, QStringLiteral("文字"));
}

void TestPrintEngine::unknownControlStopsTheJob()
{
    // Catches any message box shown during the job, so the test can prove that the engine leaves
    // the telling to its caller.
    RecordingMessageBoxes boxes;
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    EnvelopeContents contents{{"TxtShou", ControlContent::textBox("收")}};
    QString error;
    // The unknown name stands between two good items, so an engine that checked each item only
    // when its turn came would already have printed the first.
    QVERIFY(!engine.PrintEnvelope(envelopePage(),
                                  {textItem(1, "TxtShou", 1, 1), textItem(2, "TxtNoSuch", 1, 1),
                                   textItem(3, "TxtShou", 1, 1)},
                                  contents, &error));
    // The envelope is checked whole before the job starts: nothing reaches the printer.
    QVERIFY(surface.calls.isEmpty());
    QVERIFY(!surface.documentEnded);
    // The engine returns the operator's words; whoever printed shows them.
    QCOMPARE(error, QStringLiteral("打印机连接错误"));
    QVERIFY(boxes.shown.isEmpty());
}

void TestPrintEngine::badFontSizeStopsTheJobBeforeItStarts()
{
    RecordingMessageBoxes boxes;
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    // Uses the same field as the good item, so its contents are found and the font size is the
    // only thing that can stop the job.
    LayoutItem zero = textItem(2, "TxtShou", 1, 1);
    zero.fontSize = 0;
    QString error;
    QVERIFY(!engine.PrintEnvelope(envelopePage(), {textItem(1, "TxtShou", 1, 1), zero},
                                  {{"TxtShou", ControlContent::textBox("收")}}, &error));
    QVERIFY(surface.calls.isEmpty());
    QCOMPARE(error, QStringLiteral("打印机连接错误"));
    QVERIFY(boxes.shown.isEmpty());
}

void TestPrintEngine::unknownControlOfAnUnprintedItemIsHarmless()
{
    RecordingMessageBoxes boxes;
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    LayoutItem item = textItem(1, "TxtNoSuch", 1, 1);
    item.notPrint = QStringLiteral("不打印");
    // The contents are empty, so looking up this item would fail. The print switch has to be
    // tested before the control is looked up.
    QVERIFY(engine.PrintEnvelope(envelopePage(), {item}, {}));
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(surface.pagesEnded, 1); // one blank sheet
    QVERIFY(surface.documentEnded);
}

void TestPrintEngine::printerFailureIsReportedAndSettingsRestored()
{
    RecordingMessageBoxes boxes;
    RecordingPrintSurface surface;
    // Fails in the middle of the job, after orientation and font have been changed, so there is
    // something to put back.
    surface.failOn = QStringLiteral("printLine");
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    EnvelopeContents contents{{"TxtShou", ControlContent::textBox("收")}};
    QString error;
    // Orientation 2 differs from the surface's own 1; with 1 the test could not tell a restored
    // setting from one never touched.
    QVERIFY(!engine.PrintEnvelope(envelopePage(0, 0, 2), {textItem(1, "TxtShou", 1, 1)}, contents,
                                  &error));
    QCOMPARE(error, QStringLiteral("打印机连接错误"));
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(surface.orientation(), 1);
    QCOMPARE(surface.fontName(), QStringLiteral("Arial"));
    QCOMPARE(surface.fontSize(), 10.0);
    // A job that fails after it began is aborted, so the printer does not get a half printed
    // envelope as a finished document.
    QVERIFY(surface.aborted);
}

void TestPrintEngine::printerSettingsAreRestored()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win98");
    EnvelopeContents contents{{"TxtShou", ControlContent::textBox("收")}};
    QVERIFY(engine.PrintEnvelope(envelopePage(0, 0, 2), {textItem(1, "TxtShou", 1, 1)}, contents));
    // The last seven calls show the order: page and document are ended first, and only then are
    // page size, orientation and font given back, so the changes cannot reach the envelope. With
    // "win98" the page size is one of the settings restored.
    const QStringList tail = surface.calls.mid(surface.calls.size() - 7);
    QCOMPARE(tail,
             (QStringList{"endPage", "endDocument", "setPageHeight 16838", "setPageWidth 11906",
                          "setOrientation 1", "setFontName Arial", "setFontSize 10"}));
}

void TestPrintEngine::olderFamilySetsThePageSizeDirectly()
{
    RecordingPrintSurface surface;
    CountingSpooler spooler;
    // The spooler is handed over although this family does not use it; the empty list at the end
    // proves that no form was made.
    EnvelopePrintEngine engine(surface, &spooler, "win98");
    PrintLayout page = envelopePage();
    page.billWidth = 176;
    page.billHeight = 125;
    QVERIFY(engine.PrintEnvelope(page, {}, {}));
    // 125 x 56.7 = 7087.5 rounds to the even 7088; 176 x 56.7 = 9979.2.
    QCOMPARE(surface.calls.mid(0, 3),
             (QStringList{"setPageHeight 7088", "setPageWidth 9979", "setOrientation 1"}));
    QVERIFY(spooler.added.isEmpty());
}

void TestPrintEngine::newerFamilySelectsAFormOfTheEnvelopeSize()
{
    RecordingPrintSurface surface;
    CountingSpooler spooler;
    EnvelopePrintEngine engine(surface, &spooler, "win2000");
    PrintLayout page = envelopePage();
    // The extra 0.0004 mm shows that a form's size is held in whole thousandths of a millimetre:
    // 229.0004 becomes 229000.
    page.billWidth = 229.0004;
    page.billHeight = 162;
    QVERIFY(engine.PrintEnvelope(page, {}, {}));
    QCOMPARE(spooler.added, (QList<PaperForm>{{"long", 229000, 162000}}));
    // The size comes from the form here, so the job must not begin by setting it on the surface,
    // as the "win98" family does.
    QVERIFY(!surface.calls.first().startsWith("setPageHeight"));
}

void TestPrintEngine::orientationCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("printed");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    // Only 2 turns the page. Zero, negative and larger codes print as 1 instead of stopping the
    // job.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("-1") << -1 << 1;
}

void TestPrintEngine::orientationCodes()
{
    QFETCH(int, code);
    QFETCH(int, printed);
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    // A page without items still prints and still sets its orientation, so these rows need no
    // contents.
    QVERIFY(engine.PrintEnvelope(envelopePage(0, 0, code), {}, {}));
    QVERIFY(surface.calls.contains(QStringLiteral("setOrientation %1").arg(printed)));
}

void TestPrintEngine::longAddressWithWrapOne()
{
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    const QString address(10000, QChar(u'路'));
    // A drop-down prints the text it holds, wrapped in the same way as a text box.
    EnvelopeContents contents{{"CmbClientAdd", ControlContent::dropDown(address)}};
    QVERIFY(
        engine.PrintEnvelope(envelopePage(), {textItem(1, "CmbClientAdd", 20, 32, 1)}, contents));
    QCOMPARE(surface.lines.size(), 10000);
    QCOMPARE(surface.lines.last().x, double(twips(20)));
    // Each of the 10000 characters is a line of its own, 240 twips below the last: 1814.4 + 9999 x
    // 240 gives 2401574.4. At that size a float is only exact to a quarter of a twip, so the
    // running y has to be kept in double.
    QCOMPARE(surface.lines.last().y, double(twips(32)) + 9999 * 12 * 20.0);
}

void TestPrintEngine::fixedTextsDatesAndBold_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    // Month and day both have one digit, which makes the difference visible between M and d,
    // printed as 3 and 8, and MM and dd, printed as 03 and 08.
    QTest::newRow("汉字") << "yyyy年M月d日"
                          << "2026年3月8日";
    QTest::newRow("dashes") << "yyyy-MM-dd"
                            << "2026-03-08";
    QTest::newRow("汉字 two digits") << "yyyy年MM月dd日"
                                     << "2026年03月08日";
    QTest::newRow("dots") << "yyyy.MM.dd"
                          << "2026.03.08";
    QTest::newRow("slashes") << "yyyy/MM/dd"
                             << "2026/03/08";
    // A format that is not among the known ones falls back to the first in the list, without
    // padding.
    QTest::newRow("unknown: the first") << "dddd"
                                        << "2026年3月8日";
}

// A fixed text prints its words, a date the day of printing in its format;
// a bold item prints bold and the next plain, and the printer's weight is
// given back after the job.
void TestPrintEngine::fixedTextsDatesAndBold()
{
    QFETCH(QString, format);
    QFETCH(QString, printed);
    // Must be set before contentsOf, which turns the date format into text. One minute before
    // midnight, the day must still be the 8th.
    Clock::setFixed(QDateTime(QDate(2026, 3, 8), QTime(23, 59)));
    LayoutItem fixed = textItem(1, "LblFixedText1", 10, 10);
    fixed.caption = QStringLiteral("内部资料");
    fixed.bold = true;
    LayoutItem date = textItem(2, "LblPrintDate1", 10, 20);
    // For a date item the caption holds the format, while for a fixed text it holds the words
    // themselves.
    date.caption = format;
    LayoutItem name = textItem(3, "TxtClientName", 10, 30);
    name.bold = true;
    // Bold, plain, bold: the middle item shows that the weight is switched off again, the last
    // that it can come back.
    const QList<LayoutItem> items{fixed, date, name};
    Envelope envelope;
    envelope.recipient.name = QStringLiteral("张三");
    const EnvelopeContents contents = EnvelopePrintout::contentsOf(envelope, items);
    // The contents are plain text by now, so printing no longer needs the fixed time. Giving it
    // back before the checks keeps a failing check from leaving it set for the following rows.
    Clock::useSystem();
    RecordingPrintSurface surface;
    EnvelopePrintEngine engine(surface, nullptr, "win2000");
    QVERIFY(engine.PrintEnvelope(envelopePage(), items, contents));
    QCOMPARE(surface.lines.size(), 3);
    QCOMPARE(surface.lines[0].text, QStringLiteral("内部资料"));
    QVERIFY(surface.lines[0].bold);
    QCOMPARE(surface.lines[1].text, printed);
    QVERIFY(!surface.lines[1].bold);
    QCOMPARE(surface.lines[2].text, QStringLiteral("张三"));
    QVERIFY(surface.lines[2].bold);
    // The last item was bold, so a plain weight here can only come from the engine restoring it
    // after the job.
    QVERIFY(!surface.fontBold());
    QCOMPARE(surface.lines[1].y, double(twips(20)));
}

QTEST_MAIN(TestPrintEngine)
#include "test_print_engine.moc"
