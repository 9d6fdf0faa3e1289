/*
 * Checks a postal-code input drawn as a row of boxes: typing, pasting, copying, setting a stored
 * code, colours, drawing and the positions used for printing. The tests rest on the difference
 * between the code and the boxes that show it: text() returns the whole code, while GetMoney gives
 * the content of one box. Typed and pasted input is held to digits that fit the boxes, but setText
 * takes any text, even one too long for the row. Each test makes its own input, and no window is
 * shown.
 */
#include "3-components/BgrColor.h"
#include "4-widgets/ZuziZozoInput.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QtTest>

namespace {

// The boxes from the leftmost to the rightmost as GetMoney gives them for
// printing, an empty box as '_'.
QString printedBoxes(const ZuziZozoInput& input)
{
    QString boxes;
    // Place 2 is the rightmost box and MoneyNum() + 1 the leftmost, so six boxes are read from 7
    // down to 2. With no boxes the loop does not run and the result is empty.
    for (int j = input.MoneyNum() + 1; j >= 2; --j) {
        const QString ch = input.GetMoney(j);
        // Only an empty string becomes '_'; a blank held in a box stays a blank, so the two can be
        // told apart.
        boxes += ch.isEmpty() ? QStringLiteral("_") : ch;
    }
    return boxes;
}

// Keys as a script: '<' is Backspace, '#' is Delete, anything else is typed.
void typeScript(QWidget* widget, const QString& script)
{
    // Sends the keys one by one, each acting on what the last one left: "3610<<" goes through 361
    // to 36.
    for (const QChar ch : script) {
        if (ch == u'<')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (ch == u'#')
            QTest::keyClick(widget, Qt::Key_Delete);
        else
            QTest::keyClicks(widget, QString(ch));
    }
}

} // namespace

class TestZuziZozoInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs a test once for each row set up by the function of the same name ending in
    // _data.
    void typingFillsFromTheLastBox_data();
    void typingFillsFromTheLastBox();
    void setTextReadsBackUnchanged_data();
    void setTextReadsBackUnchanged();
    void boxCountChangesKeepTheCode();
    void pasteTakesAWholeCode_data();
    void pasteTakesAWholeCode();
    void copyAndKeysThatGoOn();
    void coloursFromTheDatabase_data();
    void coloursFromTheDatabase();
    void drawsCentredDigitsInFramedBoxes_data();
    void drawsCentredDigitsInFramedBoxes();
    void prefixPositionsForThePrintRun();
};

// Each row gives the keys to type, the code they should leave and the six boxes in the notation of
// printedBoxes.
void TestZuziZozoInput::typingFillsFromTheLastBox_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("boxes");

    QTest::newRow("one digit enters the last box") << "3"
                                                   << "3"
                                                   << "_____3";
    QTest::newRow("digits move left") << "3610"
                                      << "3610"
                                      << "__3610";
    QTest::newRow("full code") << "361000"
                               << "361000"
                               << "361000";
    QTest::newRow("no seventh digit") << "3610009"
                                      << "361000"
                                      << "361000";
    // Dropping all but the digits from this script leaves 361000; a refused key neither uses up a
    // box nor ends the input.
    QTest::newRow("letters and signs ignored") << "3a6-1 x0.0,0"
                                               << "361000"
                                               << "361000";
    QTest::newRow("backspace removes the last digit") << "3610<<"
                                                      << "36"
                                                      << "____36";
    QTest::newRow("backspace on empty boxes") << "<<1"
                                              << "1"
                                              << "_____1";
    // Backspace leaves 36100 and frees one box, which the 5 then takes.
    QTest::newRow("backspace then retype when full") << "361000<5"
                                                     << "361005"
                                                     << "361005";
    QTest::newRow("delete empties every box") << "3610#2"
                                              << "2"
                                              << "_____2";
}

void TestZuziZozoInput::typingFillsFromTheLastBox()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(QString, boxes);

    ZuziZozoInput input;
    input.setBoxCount(6);
    // Connected before the typing starts, so that it hears every change the script causes.
    QSignalSpy changes(&input, &ZuziZozoInput::textChanged);
    typeScript(&input, script);
    QCOMPARE(input.text(), text);
    QCOMPARE(printedBoxes(input), boxes);
    // Typing stops when the boxes are full, so it cannot make the row overfull.
    QVERIFY(!input.isOverfull());
    // The number of signals is left open, but the last one must carry the final code.
    if (!changes.isEmpty())
        QCOMPARE(changes.last().first().toString(), text);
}

// boxes is what a row of six shows, money the number read from the start of the code, and overfull
// tells whether the code has more characters than boxes.
void TestZuziZozoInput::setTextReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<double>("money");
    QTest::addColumn<bool>("overfull");

    QTest::newRow("six digits") << "361000"
                                << "361000" << 361000.0 << false;
    // The number loses the leading zero, so only the text and the boxes can give the code back.
    QTest::newRow("leading zero") << "010000"
                                  << "010000" << 10000.0 << false;
    QTest::newRow("short code right-aligned") << "3610"
                                              << "__3610" << 3610.0 << false;
    QTest::newRow("empty") << ""
                           << "______" << 0.0 << false;
    QTest::newRow("all zeros") << "000000"
                               << "000000" << 0.0 << false;
    // Codes from the address book may hold anything; they show and print as
    // they are, and read back whole.
    QTest::newRow("letter kept") << "36100A"
                                 << "36100A" << 36100.0 << false;
    // The blank takes up a box of its own but is skipped when the number is read.
    QTest::newRow("blank kept") << " 36100"
                                << " 36100" << 36100.0 << false;
    // A code that does not begin with a number counts as 0.
    QTest::newRow("no digits") << "ABC"
                               << "___ABC" << 0.0 << false;
    // The six boxes hold only the first six of the seven characters, while Money reads the whole
    // text and gives 3610001.
    QTest::newRow("too long: row shows its start") << "3610001"
                                                   << "361000" << 3610001.0 << true;
    // The digits come after other characters, so the number is 0 although 361000 is in the text.
    QTest::newRow("long text") << "邮编361000"
                               << "邮编3610" << 0.0 << true;
}

void TestZuziZozoInput::setTextReadsBackUnchanged()
{
    QFETCH(QString, code);
    QFETCH(QString, boxes);
    QFETCH(double, money);
    QFETCH(bool, overfull);

    ZuziZozoInput input;
    input.setBoxCount(6);
    input.setText(code);
    QCOMPARE(input.text(), code);
    QCOMPARE(input.MoneyNum(), 6);
    QCOMPARE(printedBoxes(input), boxes);
    QCOMPARE(input.Money(), money);
    QCOMPARE(input.isOverfull(), overfull);
    // Places outside the row are empty, never a crash.
    for (int j : {-1, 0, 1, 8, 100})
        QCOMPARE(input.GetMoney(j), QString());

    // Typing on a full or overfull row changes nothing; backspace edits the end.
    QTest::keyClicks(&input, "9");
    // Six or more characters leave no free box, so the 9 must be refused. Shorter codes still have
    // room for it and are not checked here.
    if (code.size() >= 6)
        QCOMPARE(input.text(), code);
}

void TestZuziZozoInput::boxCountChangesKeepTheCode()
{
    ZuziZozoInput input;
    input.setBoxCount(6);
    QTest::keyClicks(&input, "361000");
    // Four boxes show the first four characters, but the text keeps all six, so that a wider row
    // can show them again.
    input.setBoxCount(4);
    QCOMPARE(input.MoneyNum(), 4);
    QCOMPARE(printedBoxes(input), QStringLiteral("3610"));
    QVERIFY(input.isOverfull());
    QCOMPARE(input.text(), QStringLiteral("361000"));
    // The code fits once more and sits at the right, which leaves two empty boxes in front.
    input.setBoxCount(8);
    QCOMPARE(printedBoxes(input), QStringLiteral("__361000"));

    // A count from the database outside 0..18 is clamped.
    input.setBoxCount(-3);
    // Raised to 0 boxes, so even place 2 is empty, yet the code itself is kept.
    QCOMPARE(input.MoneyNum(), 0);
    QCOMPARE(input.GetMoney(2), QString());
    QCOMPARE(input.text(), QStringLiteral("361000"));
    input.setBoxCount(40);
    // With 18 boxes the places run from 2 to 19. The six digits take 2 to 7, so place 7 holds the
    // first digit, 3, and place 8 is the first empty one.
    QCOMPARE(input.MoneyNum(), 18);
    QCOMPARE(input.GetMoney(2), QStringLiteral("0"));
    QCOMPARE(input.GetMoney(7), QStringLiteral("3"));
    QCOMPARE(input.GetMoney(8), QString());

    // No boxes: nothing can be typed.
    ZuziZozoInput none;
    none.setBoxCount(0);
    QTest::keyClicks(&none, "12");
    QCOMPARE(none.text(), QString());
}

// A paste replaces the whole code or changes nothing. Blanks and line ends are dropped and
// full-width digits become plain ones; what is left must be digits only and fit the boxes.
void TestZuziZozoInput::pasteTakesAWholeCode_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");

    QTest::newRow("code") << ""
                          << "361000"
                          << "361000";
    QTest::newRow("replaces what was typed") << "12"
                                             << "100080"
                                             << "100080";
    QTest::newRow("blanks and line end dropped") << ""
                                                 << " 361 000\r\n"
                                                 << "361000";
    QTest::newRow("full-width digits") << ""
                                       << "３６１０００"
                                       << "361000";
    QTest::newRow("short code") << ""
                                << "3610"
                                << "3610";
    // Seven digits do not fit six boxes; the paste is refused as a whole and not cut to 361000.
    QTest::newRow("too long refused") << "12"
                                      << "3610001"
                                      << "12";
    QTest::newRow("letters refused") << "12"
                                     << "36100A"
                                     << "12";
    // The digits are not picked out of a longer text: any other character refuses the paste.
    QTest::newRow("caption refused") << "12"
                                     << "邮编361000"
                                     << "12";
    QTest::newRow("empty clipboard") << "12"
                                     << ""
                                     << "12";
}

void TestZuziZozoInput::pasteTakesAWholeCode()
{
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    ZuziZozoInput input;
    input.setBoxCount(6);
    QTest::keyClicks(&input, before);
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(input.text(), after);

    // Puts the starting code back, since otherwise a second shortcut that did nothing would still
    // find the expected text.
    input.setText(before);
    QTest::keyClick(&input, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(input.text(), after);
}

void TestZuziZozoInput::copyAndKeysThatGoOn()
{
    QWidget form;
    // The form is the parent and deletes the input when it goes out of scope.
    auto* input = new ZuziZozoInput(&form);
    input->setObjectName("ZuziZozoInput1");
    QCOMPARE(input->toolTip(), QStringLiteral("请从最后一个方框连续输入邮编"));
    QCOMPARE(input->focusPolicy(), Qt::StrongFocus);

    input->setText("361000");
    // An earlier test may have left 361000 on the clipboard, which would let a copy that did
    // nothing pass.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("361000"));

    // Enter and Escape belong to the window; the input leaves them alone.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F1}) {
        // An ignored key event travels on to the parent. The plain form ignores it too, so the
        // event ends up not accepted unless the input took it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(input, &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QString::number(key, 16)));
    }
    QCOMPARE(input->text(), QStringLiteral("361000"));

    // Visibility is the input's own flag, whether or not the form is shown.
    input->setVisible(false);
    // isHidden reads the widget's own flag; isVisible would be false throughout, because the form
    // is not shown.
    QVERIFY(input->isHidden());
    input->setVisible(true);
    QVERIFY(!input->isHidden());
}

// Stored colours have red in the low byte and blue in the high one, the reverse of the usual
// RRGGBB. An invalid QColor marks a number that names no colour.
void TestZuziZozoInput::coloursFromTheDatabase_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QColor>("color");

    QTest::newRow("red is the low byte") << qint64(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue is the high byte") << qint64(0xFF0000) << QColor(0, 0, 255);
    // The low byte 0x56 is red, 0x34 green and 0x12 blue.
    QTest::newRow("mixed") << qint64(0x123456) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("white") << qint64(0xFFFFFF) << QColor(255, 255, 255);
    // With the top bit set, the number names a system colour, which is taken from the
    // application's palette.
    QTest::newRow("system button face")
        << qint64(0x8000000F) << QGuiApplication::palette().color(QPalette::Button);
    // Read as a signed 32-bit value, the same kind of number is negative (here -2147483640) and
    // must still be recognised.
    QTest::newRow("system colour as signed 32 bits")
        << qint64(qint32(0x80000008)) << QGuiApplication::palette().color(QPalette::Text);
    QTest::newRow("no colour") << qint64(0x01000000) << QColor();
    QTest::newRow("out of range") << qint64(0x100000000LL) << QColor();
}

void TestZuziZozoInput::coloursFromTheDatabase()
{
    QFETCH(qint64, stored);
    QFETCH(QColor, color);

    QCOMPARE(BgrColor::toQColor(stored), color);
    // Only plain colours are converted back: a system colour has become an ordinary palette colour
    // and no longer knows its number.
    if (color.isValid() && stored >= 0 && stored <= 0xFFFFFF)
        QCOMPARE(BgrColor::fromQColor(color), stored);

    // A value that names no colour leaves the input's colour as it was.
    ZuziZozoInput input;
    // Three different colours, so that a setter reaching the wrong one shows: green text, yellow
    // background, red style.
    input.setForeColor(0x00FF00);
    input.setBackColor(0x00FFFF);
    input.setStyleColor(0x0000FF);
    input.setForeColor(stored);
    // A number without a colour must leave the green set above.
    QCOMPARE(input.textColor(), color.isValid() ? color : QColor(0, 255, 0));
    QCOMPARE(input.backgroundColor(), QColor(255, 255, 0));
    QCOMPARE(input.styleColor(), QColor(255, 0, 0));
}

void TestZuziZozoInput::drawsCentredDigitsInFramedBoxes_data()
{
    QTest::addColumn<QSize>("size");
    // The recipient's and the sender's inputs of the standard envelopes.
    QTest::newRow("recipient 128x25") << QSize(128, 25);
    QTest::newRow("sender 88x16") << QSize(88, 16);
}

void TestZuziZozoInput::drawsCentredDigitsInFramedBoxes()
{
    QFETCH(QSize, size);
    QWidget form;
    auto* input = new ZuziZozoInput(&form);
    input->setGeometry(QRect(QPoint(36, 31), size));
    input->setBoxCount(6);
    input->setForeColor(0x000000);
    input->setBackColor(0xFFFFFF);
    input->setStyleColor(0x0000FF);
    // An 8 has ink near all four sides of its shape, so the bounds of the ink show where the digit
    // sits.
    input->setText("888888");
    QCOMPARE(input->pos(), QPoint(36, 31));
    QCOMPARE(input->size(), size);

    // grab renders the widget without a window on screen, and the fixed format lets pixels be
    // compared as plain RGB values.
    const QImage image = input->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), size);
    const PostalCodeLayout layout = input->boxLayout();
    QCOMPARE(layout.boxes.size(), 6);
    QCOMPARE(layout.boxes.first().left(), 0);
    QVERIFY(layout.boxes.last().right() <= size.width() - 1);
    // Rounding may leave one pixel free at the right: at 128 wide, the last box must end at 126 or
    // 127.
    QVERIFY(layout.boxes.last().right() >= size.width() - 2);

    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // One less than the first possible left edge, so that a first box starting at 0 passes the
    // check in the loop.
    int previousRight = -1;
    for (const QRect& box : layout.boxes) {
        QVERIFY(box.left() > previousRight); // boxes do not touch
        previousRight = box.right();
        // Frame all round in the style colour.
        QCOMPARE(image.pixel(box.left(), box.center().y()), red);
        // The frame is sampled at the middle of each side.
        QCOMPARE(image.pixel(box.right(), box.center().y()), red);
        QCOMPARE(image.pixel(box.center().x(), box.top()), red);
        QCOMPARE(image.pixel(box.center().x(), box.bottom()), red);

        // The digit's ink lies inside the frame, centred to within a pixel.
        QRect ink;
        // The scan leaves out the frame, because pure red has a qGray of 87 and would count as ink
        // below the limit of 128.
        for (int y = box.top() + 1; y < box.bottom(); ++y)
            for (int x = box.left() + 1; x < box.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        // Without any dark pixel the rectangle stays empty, and the distances below would mean
        // nothing.
        QVERIFY(!ink.isEmpty());
        // Compares the gaps on the left and on the right. A difference of 2, such as gaps of 5 and
        // 7, puts the digit one pixel off centre.
        QVERIFY2(qAbs((ink.left() - box.left()) - (box.right() - ink.right())) <= 2,
                 qPrintable(QStringLiteral("ink %1..%2 in box %3..%4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(box.left())
                                .arg(box.right())));
        // The same comparison for the gaps above and below.
        QVERIFY2(qAbs((ink.top() - box.top()) - (box.bottom() - ink.bottom())) <= 2,
                 qPrintable(QStringLiteral("ink %1..%2 in box %3..%4")
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(box.top())
                                .arg(box.bottom())));
        QVERIFY(ink.height() >= box.height() / 2); // legible, not a speck
    }
    // Between boxes the background shows.
    QCOMPARE(image.pixel(layout.boxes.at(0).right() + 1, size.height() / 2), white);
    // Boxes sit under the print position: no prefix, so both are the first box.
    QCOMPARE(input->MoneyLeft(), 0);
    QCOMPARE(input->MoneyBZLeft(), 0);
}

// With a prefix set, the text starts at the left edge and the boxes move right to make room for
// it, within the same width.
void TestZuziZozoInput::prefixPositionsForThePrintRun()
{
    ZuziZozoInput input;
    input.resize(200, 25);
    input.setBoxCount(6);
    QCOMPARE(input.MoneyBZ(), QString());
    input.setMoneyBZ(QStringLiteral("邮编"));
    QCOMPARE(input.MoneyBZ(), QStringLiteral("邮编"));
    QCOMPARE(input.MoneyBZLeft(), 0);
    // The boxes start beyond the width of the prefix in the input's own font, so the two do not
    // overlap.
    QVERIFY(input.MoneyLeft() > input.fontMetrics().horizontalAdvance(QStringLiteral("邮编")));
    // The boxes must still end inside the 200 pixels; the prefix may not push them out.
    QVERIFY(input.boxLayout().boxes.last().right() < 200);
    // The position given for printing is the left edge of the first box as drawn, so print and
    // screen agree.
    QCOMPARE(input.MoneyLeft(), input.boxLayout().boxes.first().left());
}

QTEST_MAIN(TestZuziZozoInput)
#include "test_zuzizozoinput.moc"
