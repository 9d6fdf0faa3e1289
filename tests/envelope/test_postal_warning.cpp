// The envelope form asks about a postal code that does not fit the address
// before it saves or prints the envelope; it never refuses.
#include "5-settings/CommonVar.h"
#include "6-envelope/PrintChoice.h"
#include "support/EnvelopeFormFixture.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"

#include <QtTest>

// Qt Test runs init and cleanup around each test slot, so both tests start on a newly opened form
// with no answers left over.
class TestPostalWarning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failed open makes Qt Test skip the test slot, so the tests use the fixture's form and
    // boxes without checking them.
    void init() { QVERIFY(m_fixture.open()); }
    void cleanup() { m_fixture.close(); }
    void savingAsksFirst();
    void printingAsksFirst();

private:
    EnvelopeFormFixture m_fixture;
};

void TestPostalWarning::savingAsksFirst()
{
    FrmPost& form = *m_fixture.form;
    RecordingMessageBoxes& boxes = *m_fixture.boxes;
    CommonVar::CurrentOperator() = {1, "Admin", "系统管理员", false};
    form.pickRecipient("张三", "复旦大学", "上海市杨浦区邯郸路220号", "100871");
    boxes.answers = {MsgAnswer::No};
    form.saveEnvelope();
    // Comparing the whole list also shows that no further message, such as the one for a finished
    // save, follows the answer No.
    QCOMPARE(boxes.texts(), QStringList{"邮编 100871 属于北京市，地址却是上海市…\n仍要保存吗？"});
    QCOMPARE(boxes.last().caption, QString("询问"));
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt(), 0);

    boxes.clear();
    boxes.answers = {MsgAnswer::Yes};
    form.saveEnvelope();
    // Entry 0 is the question again, entry 1 the result. value(1) gives an empty string when there
    // is no second message, so the comparison fails instead of the access.
    QCOMPARE(boxes.texts().value(1), QString("保存成功"));
    QCOMPARE(queryValue("SELECT FClientCode FROM Qel_ZuziZozoSave").toString(), QString("100871"));
}

void TestPostalWarning::printingAsksFirst()
{
    FrmPost& form = *m_fixture.form;
    RecordingMessageBoxes& boxes = *m_fixture.boxes;
    // The test stops at the print dialog.
    ScriptedPrintChoices choices([](PrintChoice*) { return false; });
    form.pickRecipient("张三", "内蒙古大学", "内蒙古呼和浩特市赛罕区大学西街235号", "10021");
    boxes.answers = {MsgAnswer::Yes};
    form.printEnvelope();
    QCOMPARE(boxes.texts(), QStringList{"邮编只有五位，开头的 0 可能丢了：\n10021 → 010021？"});
    // Yes accepts the suggested code, so the input must already hold 010021 when printing goes on
    // to the print dialog.
    QCOMPARE(form.findChild<QWidget*>("ZuziZozoInput1")->property("text").toString(),
             QString("010021"));
    QCOMPARE(choices.offered.size(), 1);

    boxes.clear();
    form.pickRecipient("张三", "复旦大学", "上海市杨浦区邯郸路220号", "100871");
    boxes.answers = {MsgAnswer::No};
    form.printEnvelope();
    QCOMPARE(boxes.texts(), QStringList{"邮编 100871 属于北京市，地址却是上海市…\n仍要打印吗？"});
    // Still 1 from the first print: after No the form stops before it offers a print choice.
    QCOMPARE(choices.offered.size(), 1);
}

QTEST_MAIN(TestPostalWarning)
#include "test_postal_warning.moc"
