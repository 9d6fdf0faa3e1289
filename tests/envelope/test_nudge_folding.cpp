/*
 * Checks how a typed nudge is folded into a target number and how a number is turned back into
 * text. Each test has a data slot that fills named columns, and Qt Test runs the matching slot
 * once per row, fetching the columns by those same names. The folding rows give both input texts,
 * a direction and the expected validity and texts, so a row pins down what changes and what must
 * stay untouched.
 */
#include "6-envelope/NudgeFolding.h"

#include <QtTest>

// QFETCH finds a column by its name and type, so a change to an addColumn line needs the same
// change in the slot that reads it.
class TestNudgeFolding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fold_data();
    void fold();
    void plainText_data();
    void plainText();
};

void TestNudgeFolding::fold_data()
{
    QTest::addColumn<QString>("nudge");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("nudgeAfter");
    QTest::addColumn<QString>("targetAfter");

    // 12.5 - 5 = 7.5. A nudge that has been used up leaves its own text empty, so it cannot be
    // applied twice.
    QTest::newRow("left 5") << "5"
                            << "12.5" << false << true << ""
                            << "7.5";
    // The nudge's sign and the direction are independent: adding -3 gives 12.5 + (-3) = 9.5.
    QTest::newRow("right -3 keeps the sign") << "-3"
                                             << "12.5" << true << true << ""
                                             << "9.5";
    QTest::newRow("12.50 read as 12.5") << "12.50"
                                        << "20" << false << true << ""
                                        << "7.5";
    // The target stays "12.50" and is not rewritten as "12.5": with nothing to move, its text is
    // left exactly as typed.
    QTest::newRow("empty moves nothing") << ""
                                         << "12.50" << true << true << ""
                                         << "12.50";
    QTest::newRow("blanks move nothing") << "  "
                                         << "12.50" << true << true << "  "
                                         << "12.50";
    QTest::newRow("blanks around a number") << " 5 "
                                            << "10" << true << true << ""
                                            << "15";
    // An invalid nudge changes neither text, so the user's typing survives.
    QTest::newRow("trailing letter") << "1.5a"
                                     << "10" << true << false << "1.5a"
                                     << "10";
    QTest::newRow("exponent") << "1e3"
                              << "10" << true << true << ""
                              << "1010";
    QTest::newRow("full-width digit") << "５"
                                      << "10" << true << false << "５"
                                      << "10";
    QTest::newRow("letters") << "abc"
                             << "10" << false << false << "abc"
                             << "10";
    QTest::newRow("target with no number counts as 0") << "2"
                                                       << "abc" << false << true << ""
                                                       << "-2";
    // The target is read more leniently than the nudge: "12mm" counts as 12, giving 13, while
    // "1.5a" as a nudge is refused.
    QTest::newRow("target's leading number") << "1"
                                             << "12mm" << true << true << ""
                                             << "13";
    // In doubles 0.1 + 0.2 is 0.30000000000000004, so the sum must be rounded when it is written
    // out.
    QTest::newRow("decimal sums read plainly") << "0.1"
                                               << "0.2" << true << true << ""
                                               << "0.3";
    QTest::newRow("down to zero") << "12.5"
                                  << "12.5" << false << true << ""
                                  << "0";
}

void TestNudgeFolding::fold()
{
    QFETCH(QString, nudge);
    QFETCH(QString, target);
    QFETCH(bool, add);
    QFETCH(bool, valid);
    QFETCH(QString, nudgeAfter);
    QFETCH(QString, targetAfter);
    // The bool column becomes the direction here, which keeps the enum out of the data table.
    const auto r = NudgeFolding::fold(
        nudge, target, add ? NudgeFolding::Direction::Add : NudgeFolding::Direction::Subtract);
    QCOMPARE(r.valid, valid);
    QCOMPARE(r.nudgeText, nudgeAfter);
    QCOMPARE(r.targetText, targetAfter);
}

void TestNudgeFolding::plainText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("negative") << -3.25 << "-3.25";
    // Printed naively, a negative zero would show as "-0".
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large, no exponent") << 1e17 << "100000000000000000";
    QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
}

void TestNudgeFolding::plainText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NudgeFolding::plainText(value), text);
}

QTEST_MAIN(TestNudgeFolding)
#include "test_nudge_folding.moc"
