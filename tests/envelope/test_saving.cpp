/*
 * Checks what EnvelopeSaver writes to the save table and what it tells the user, for good input,
 * missing fields, lost logins and failing inserts. Each test works on its own database, with a
 * known operator and a fixed clock set up by init(). The tests save a filled envelope, altered
 * where needed, then compare the returned outcome with the rows really stored. Refused saves are
 * therefore judged twice: by the message and by the row count.
 */
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/GetAsc.h"
#include "6-envelope/EnvelopeSaver.h"
#include "support/TestAppFolder.h"

#include <QSqlQuery>
#include <QtTest>

class TestSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savesOneRowAsShown();
    void checksNameThenAddress_data();
    void checksNameThenAddress();
    void storedCodes_data();
    void storedCodes();
    void savingTwiceAddsTwoRows();
    void creatorIsThisProgramsOwnOperator();
    void failuresStoreNothingAndSaySo_data();
    void failuresStoreNothingAndSaySo();

private:
    EnvelopeFields filled() const;
    // Owns the folder and database of the running test. init() makes a new one and cleanup() drops
    // it, so row counts start from zero.
    std::unique_ptr<TestAppFolder> m_app;
};

void TestSaving::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    // The operator is set both as a mark in the table and in memory, with the same id 1. The tests
    // further down change one without the other to see which of them counts.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 WHERE FID = 1"));
    CommonVar::CurrentOperator() = {1, "Admin", "系统管理员", false};
    // Fixed so that the stored print date can be compared with a constant, 2026-12-15.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(16, 30)));
}

void TestSaving::cleanup()
{
    // The fixed time is not part of m_app, so it has to be undone separately or it would stay in
    // force after the test.
    Clock::useSystem();
    m_app.reset();
}

// The values are chosen to be easily damaged on the way to the database: an apostrophe, double
// quotes, a trailing space, an emoji outside the basic plane and a code with a leading zero.
EnvelopeFields TestSaving::filled() const
{
    EnvelopeFields f;
    f.postType = "DL号信封";
    f.clientCorp = "O'Brien 贸易公司";
    f.clientName = "张三 ";
    f.clientCode = "010000";
    f.clientAdd = "北京市海淀区\"中关村\"大街 1 号 😀";
    f.ownCorp = "鹭岛文具厂";
    f.ownCode = "361000";
    f.ownAdd = "厦门市思明区";
    f.shouQi = "收";
    return f;
}

void TestSaving::savesOneRowAsShown()
{
    const auto outcome = EnvelopeSaver::save(filled());
    QVERIFY(outcome.saved);
    QCOMPARE(outcome.message.text, QString("保存成功"));
    QCOMPARE(outcome.message.caption, QString("鹭岚免费版提示"));
    QCOMPARE(outcome.message.icon, MsgIcon::Information);
    QSqlQuery q(Database::SharedConnection());
    QVERIFY(q.exec("SELECT FPostId, FPostType, FClientNameCorp, FClientName, FClientCode, "
                   "FClientAdd, FPostPrintDate, FOwnNameCorp, FOwnCode, FOwnAdd, FShouQi, FCreat, "
                   "FQianShou FROM Qel_ZuziZozoSave"));
    QVERIFY(q.next());
    const EnvelopeFields f = filled();
    // Same order as the columns in the SELECT. The type's id 5, the date, the operator and the
    // last status text are not in the fields passed in; they have to be filled in on saving. The
    // name keeps its trailing space.
    const QVariantList expected{5,           f.postType,   f.clientCorp, f.clientName, "010000",
                                f.clientAdd, "2026-12-15", f.ownCorp,    "361000",     f.ownAdd,
                                "收",        "Admin",      "信件未寄出"};
    // Compared as text, so the number 5 matches whatever type the column returns, while a code cut
    // to 10000 would fail.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(q.value(i).toString(), expected[i].toString());
    QVERIFY(!q.next());
}

void TestSaving::checksNameThenAddress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    // With both fields empty the message about the name is expected, which fixes the order of the
    // two checks.
    QTest::newRow("no name, no address")
        << ""
        << ""
        << "收信人姓名不能为空，输入收信人姓名后才能保存填开信封信息！";
    QTest::newRow("name, no address")
        << "张三"
        << ""
        << "收信人地址不能为空，输入收信人地址后才能保存填开信封信息！";
}

void TestSaving::checksNameThenAddress()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, message);
    // Starts from a complete envelope, so the emptied fields are the only reason to refuse it.
    EnvelopeFields f = filled();
    f.clientName = name;
    f.clientAdd = address;
    const auto outcome = EnvelopeSaver::save(f);
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message.text, message);
    QCOMPARE(outcome.message.caption, QString("鹭岚软件提示"));
    QCOMPARE(outcome.message.icon, MsgIcon::Critical);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 0);
}

void TestSaving::storedCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << ""
                           << "";
    // A code of zeros only is stored as empty, but 010000 keeps its first zero: the rule looks at
    // the whole code and does not strip zeros.
    QTest::newRow("zeros") << "000000"
                           << "";
    QTest::newRow("leading zero kept") << "010000"
                                       << "010000";
    QTest::newRow("plain") << "361000"
                           << "361000";
}

void TestSaving::storedCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, stored);
    QCOMPARE(EnvelopeSaver::storedCode(code), stored);
}

void TestSaving::savingTwiceAddsTwoRows()
{
    QVERIFY(EnvelopeSaver::save(filled()).saved);
    QVERIFY(EnvelopeSaver::save(filled()).saved);
    // Two different ids with one address show that an identical envelope is added again, neither
    // merged with the first nor refused.
    QCOMPARE(queryValue("SELECT count(DISTINCT FID) FROM Qel_ZuziZozoSave").toInt(), 2);
    QCOMPARE(queryValue("SELECT count(DISTINCT FClientAdd) FROM Qel_ZuziZozoSave").toInt(), 1);
}

void TestSaving::creatorIsThisProgramsOwnOperator()
{
    // A second copy of the program on the same database logs in as Li (and
    // marks Li in the table): this copy's saves stay Admin's.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode, FUserName) "
                    "VALUES ('Li', ?, '李')",
                    {GetAsc("Li")}));
    // One statement marks Li and clears Admin, so the table now disagrees with the operator held
    // in memory.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = CASE FLoginName "
                    "WHEN 'Li' THEN 1 ELSE 0 END"));
    QVERIFY(EnvelopeSaver::save(filled()).saved);
    QCOMPARE(queryValue("SELECT FCreat FROM Qel_ZuziZozoSave").toString(), QString("Admin"));
    // ... and when that copy exits (no mark left at all) this one still saves.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 0"));
    QVERIFY(EnvelopeSaver::save(filled()).saved);
    // Without a login of its own nothing is saved.
    CommonVar::CurrentOperator() = {};
    const auto outcome = EnvelopeSaver::save(filled());
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message.text, QString("没有找到当前登录的操作员，请重新登录后再保存！"));
    // The two rows are the earlier successful saves; the refused one added nothing.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2);
}

void TestSaving::failuresStoreNothingAndSaySo_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("postType");
    QTest::newRow("unknown type name") << ""
                                       << "自制信封";
    // The operator in memory still has id 1, but the matching row is gone by the time of the save.
    QTest::newRow("operator's account deleted meanwhile")
        << "DELETE FROM Qel_ZuziZozoLoginUsers WHERE FID = 1"
        << "DL号信封";
    // The trigger aborts every insert into the save table, so the failure comes from the database
    // after valid input.
    QTest::newRow("insert fails") << "CREATE TRIGGER refuse BEFORE INSERT ON Qel_ZuziZozoSave "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"
                                  << "DL号信封";
}

void TestSaving::failuresStoreNothingAndSaySo()
{
    QFETCH(QString, setup);
    QFETCH(QString, postType);
    // Runs after init() and before the save; the row without a setup statement has nothing to
    // execute.
    if (!setup.isEmpty())
        QVERIFY(execSql(setup));
    EnvelopeFields f = filled();
    f.postType = postType;
    const auto outcome = EnvelopeSaver::save(f);
    QVERIFY(!outcome.saved);
    // The exact wording is left open: the message must not be empty and must not claim success.
    QVERIFY(!outcome.message.text.isEmpty());
    QVERIFY(outcome.message.text != "保存成功");
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 0);
}

QTEST_MAIN(TestSaving)
#include "test_saving.moc"
