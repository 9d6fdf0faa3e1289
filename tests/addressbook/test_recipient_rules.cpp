/*
 * Runs the recipient classes against a real database and compares what they return and store with
 * literal expected values. Qt Test calls init and cleanup around each test function and each data
 * row, so a test works on its own TestAppFolder and adds the recipients it needs itself. Rows are
 * built by sample, stored by add and searched by filteredNames, which runs the SQL filter and the
 * in-memory filter and accepts an answer only if both agree. Failures inside those helpers come
 * back as 0 or as a marker text, which the comparison in the calling test then shows.
 */
#include "2-db/Database.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/Recipient.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/RecipientValidation.h"
#include "support/TestAppFolder.h"

#include <QSqlQuery>
#include <QtTest>

// The address book's rules without a window: the checks before a save, the
// stored values, and the list's filter statements.
class TestRecipientRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    // Qt Test pairs this with checks() by the _data suffix; renaming one without the other leaves
    // the test without its rows.
    void checks_data();
    void checks();
    void storedAsTypedAfterTrimming_data();
    void storedAsTypedAfterTrimming();
    void duplicateNameIgnoresLetterCase();
    void updateChangesOnlyThatRecipient();
    void filterMatchesAnywhereAndPlainly_data();
    void filterMatchesAnywhereAndPlainly();
    void filterRefusesAnUnknownColumn();
    void searchFollowsEveryWrite();
    void batchCopyTakesSevenColumns();

private:
    Recipient sample(const QString& name, const QString& organisation = {},
                     const QString& address = QStringLiteral("厦门市思明区1号"));
    int add(const Recipient& r);
    QStringList filteredNames(const QString& column, const QString& text);
    // Owns the folder and the opened database for one test run; replaced in init and released in
    // cleanup.
    std::unique_ptr<TestAppFolder> m_app;
};

void TestRecipientRules::init()
{
    m_app = std::make_unique<TestAppFolder>(false);
    // A failure here keeps the test function from running, so no test starts without a database.
    QVERIFY(m_app->openDatabase());
}

void TestRecipientRules::cleanup()
{
    m_app.reset();
}

// Derives both codes from the texts given at this moment. A test that changes name or organisation
// afterwards keeps the old code unless it sets that too. The postal code and the fid stay unset.
Recipient TestRecipientRules::sample(const QString& name, const QString& organisation,
                                     const QString& address)
{
    Recipient r;
    r.name = name;
    r.nameCode = GetPYCode(name);
    r.organisation = organisation;
    r.organisationCode = GetPYCode(organisation);
    r.address = address;
    return r;
}

// Returns the new FID, or 0 when the insert fails. Stored FIDs are above 0, so 0 cannot be
// mistaken for a recipient.
int TestRecipientRules::add(const Recipient& r)
{
    Recipient stored;
    QString error;
    if (!RecipientStore::insert(r, &stored, &error)) {
        qWarning() << error;
        return 0;
    }
    return stored.fid.toInt();
}

// Returns the matching names in the order the query gives them. The error texts in angle brackets
// match no expected list, not even an empty one, so a failed search cannot pass for one without
// matches.
QStringList TestRecipientRules::filteredNames(const QString& column, const QString& text)
{
    QSqlQuery q(Database::SharedConnection());
    QString error;
    if (!RecipientListQuery::runFiltered(q, column, text, &error)) {
        qWarning() << error;
        return {QStringLiteral("<error>")};
    }
    QStringList names;
    QList<int> likeFids;
    while (q.next()) {
        // The positions depend on the column order of runFiltered's SELECT: 1 is the name and 9
        // the FID. A column added in front of them there must be followed here.
        names << q.value(1).toString();
        likeFids << q.value(9).toInt();
    }
    // The list filters through the columns in memory: the same rows.
    QList<int> fids;
    if (!RecipientListQuery::filteredFids(column, text, &fids, &error))
        return {QStringLiteral("<error>") + error};
    // The list comparison includes the order, so the in-memory filter has to return the same FIDs
    // in the same sequence as the statement.
    if (fids != likeFids)
        return {QStringLiteral("<in memory differs>")};
    return names;
}

void TestRecipientRules::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("postalCode");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // The fields travel through the data table as plain ints and are cast the same way in
    // checks().
    const int none = int(RecipientValidation::Field::None);
    const int code = int(RecipientValidation::Field::PostalCode);
    const int name = int(RecipientValidation::Field::Name);
    const int address = int(RecipientValidation::Field::Address);
    const QString tooLong = "邮编不能超出六位数字，请检查核对后重新输入！";
    const QString digits = "邮编只能以数字组成！";
    QTest::newRow("six digits") << "张三"
                                << "地址"
                                << "361000" << none << "";
    QTest::newRow("fewer digits") << "张三"
                                  << "地址"
                                  << "361" << none << "";
    QTest::newRow("empty code") << "张三"
                                << "地址"
                                << "" << none << "";
    // Nine characters as typed, six after trimming: the length limit applies to the trimmed code.
    QTest::newRow("blanks around six digits") << "张三"
                                              << "地址"
                                              << "  361000 " << none << "";
    QTest::newRow("seven characters") << "张三"
                                      << "地址"
                                      << "3610001" << code << tooLong;
    // The length check comes before the name check.
    QTest::newRow("seven and no name") << ""
                                       << ""
                                       << "abcdefg" << code << tooLong;
    QTest::newRow("no name") << ""
                             << "地址"
                             << "" << name << "请填写收信人姓名！";
    QTest::newRow("blank name") << "   "
                                << "地址"
                                << "" << name << "请填写收信人姓名！";
    // The name is one ideographic space, which has to count as blank just as ASCII spaces do.
    QTest::newRow("full-width blank name") << "　"
                                           << "地址"
                                           << "" << name << "请填写收信人姓名！";
    QTest::newRow("blank address") << "张三"
                                   << "  "
                                   << "" << address << "请填写收信人地址！";
    // A code of blanks only is refused although an empty one is accepted, so emptiness is judged
    // before trimming and the digit check must not let an empty remainder through.
    QTest::newRow("blank code") << "张三"
                                << "地址"
                                << "   " << code << digits;
    QTest::newRow("letter") << "张三"
                            << "地址"
                            << "36100a" << code << digits;
    // This row and the next ones have exactly six characters, so they pass the length check and
    // can only be stopped by the digit check. A test by numeric conversion would accept "361.00"
    // or "-36100".
    QTest::newRow("decimal point") << "张三"
                                   << "地址"
                                   << "361.00" << code << digits;
    QTest::newRow("sign") << "张三"
                          << "地址"
                          << "-36100" << code << digits;
    QTest::newRow("inner blank") << "张三"
                                 << "地址"
                                 << "361 00" << code << digits;
    // Unicode counts these as digits too, so the check has to be for ASCII 0 to 9 and not for
    // digits in general.
    QTest::newRow("full-width digits") << "张三"
                                       << "地址"
                                       << "３６１０００" << code << digits;
}

void TestRecipientRules::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, postalCode);
    QFETCH(int, field);
    QFETCH(QString, message);
    Recipient r;
    r.name = name;
    r.address = address;
    r.postalCode = postalCode;
    const RecipientValidation::Result result = RecipientValidation::check(r);
    QCOMPARE(int(result.field), field);
    // Accepted rows expect an empty message, so a result without a field must not carry a text.
    QCOMPARE(result.message, message);
}

void TestRecipientRules::storedAsTypedAfterTrimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << "O'Brien \"老王\"";
    QTest::newRow("wildcards") << "50%_折扣\\公司";
    // The first two characters each take a surrogate pair, so the text is three characters but
    // five QChars; cutting or storing it by single QChars would damage it.
    QTest::newRow("outside the BMP") << QString::fromUtf8("𠀀𪚥张");
    QTest::newRow("10,000 characters") << QString(10000, QChar(0x5F20));
}

void TestRecipientRules::storedAsTypedAfterTrimming()
{
    QFETCH(QString, text);
    // The name code is computed here from the padded name, yet the stored code must equal that of
    // the bare text: the blanks may leave no trace in it.
    const Recipient r = sample("  " + text + " ", text, text + "  ");
    Recipient stored;
    QString error;
    QVERIFY2(RecipientStore::insert(r.trimmed(), &stored, &error), qPrintable(error));
    QCOMPARE(stored.name, text);
    QCOMPARE(stored.organisation, text);
    QCOMPARE(stored.address, text);
    QCOMPARE(stored.nameCode, GetPYCode(text));
    QVERIFY(stored.fid.toInt() > 0);
    // Reads the row back by its FID, because the stored recipient that insert hands out does not
    // by itself prove what the table holds.
    QCOMPARE(queryValue("SELECT FClientName FROM Qel_ZuziZozoClientList WHERE FID = ?",
                        {stored.fid.toInt()})
                 .toString(),
             text);
}

void TestRecipientRules::duplicateNameIgnoresLetterCase()
{
    add(sample("Zhang San"));
    add(sample("zhang san"));
    QString stored, error;
    QVERIFY(RecipientStore::findName("ZHANG SAN", &stored, &error));
    QCOMPARE(stored, QString("Zhang San")); // the first one stored
    // Part of a name is no duplicate. The call still returns true, since the return value reports
    // that the look-up worked; an empty stored name is what says nothing was found.
    QVERIFY(RecipientStore::findName("Zhang", &stored, &error));
    QCOMPARE(stored, QString());
}

void TestRecipientRules::updateChangesOnlyThatRecipient()
{
    add(sample("张三"));
    Recipient r = sample("李四");
    r.fid = QString::number(add(r));
    // The quote would end a string literal early if the name were pasted into the UPDATE
    // statement.
    r.name = "李四'改";
    r.postalCode = "361000";
    QString error;
    QVERIFY2(RecipientStore::update(r, &error), qPrintable(error));
    QCOMPARE(
        queryValue("SELECT FClientName FROM Qel_ZuziZozoClientList WHERE FID = ?", {r.fid.toInt()})
            .toString(),
        QString("李四'改"));
    // An UPDATE not restricted to the FID would have renamed this recipient as well and left a
    // count of 0.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoClientList WHERE FClientName = '张三'")
                 .toInt(),
             1);
}

// Each row gives a condition entry, the typed text and the expected names, in the order in which
// the test function below adds its six recipients.
void TestRecipientRules::filterMatchesAnywhereAndPlainly_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("name code anywhere, lower case") << "按姓名拼音助记码过滤"
                                                    << "zs" << QStringList{"张三", "小张三"};
    QTest::newRow("trimmed") << "按收信人姓名过滤"
                             << " 张 " << QStringList{"张三", "小张三"};
    // As a wildcard, "50%" would also find 小张三, whose organisation is 50元店.
    QTest::newRow("percent is a character") << "按收信人单位过滤"
                                            << "50%" << QStringList{"王五"};
    // As a wildcard, the underscore would also match the x in 钱七's "axb".
    QTest::newRow("underscore is a character") << "按收信人单位过滤"
                                               << "a_b" << QStringList{"赵六"};
    // 钱七's address "OB路" must stay out, which shows that the quote is compared and not dropped.
    QTest::newRow("quote") << "按收信人地址过滤"
                           << "O'B" << QStringList{"赵六"};
    QTest::newRow("backslash") << "按收信人地址过滤"
                               << "\\" << QStringList{"王五"};
    QTest::newRow("postal code") << "按邮编过滤"
                                 << "3610" << QStringList{"张三"};
    QTest::newRow("organisation code") << "按单位拼音助记码过滤"
                                       << "XM" << QStringList{"张三"};
    QTest::newRow("nothing") << "按收信人编号过滤"
                             << "x" << QStringList{};
    QTest::newRow("one letter, any case") << "按收信人单位过滤"
                                          << "L" << QStringList{"孙八"};
    // The stored text is "ÄBC Ltd". B and C match in either case, but ä and Ä count as different,
    // so nothing is found; the in-memory search must fold letters no further than the statement
    // does.
    QTest::newRow("only ASCII letters fold") << "按收信人单位过滤"
                                             << "äbc" << QStringList{};
    QTest::newRow("one Chinese character") << "按收信人地址过滤"
                                           << "路" << QStringList{"王五", "赵六", "钱七"};
}

void TestRecipientRules::filterMatchesAnywhereAndPlainly()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    Recipient a = sample("张三", "厦门科技");
    a.postalCode = "361000";
    add(a);
    add(sample("小张三", "50元店", "北京"));
    add(sample("王五", "50%公司", "C:\\路"));
    add(sample("赵六", "a_b", "O'Brien路"));
    add(sample("钱七", "axb", "OB路"));
    add(sample("孙八", "ÄBC Ltd", "上海"));
    const QString column = RecipientListQuery::columnForCondition(entry);
    // Stops the row here if the entry has no column, before an empty column name reaches the
    // filter.
    QVERIFY(!column.isEmpty());
    QCOMPARE(filteredNames(column, text), names);
}

void TestRecipientRules::filterRefusesAnUnknownColumn()
{
    // The text is only the beginning of the entry 按姓名拼音助记码过滤, so an entry has to match as a whole.
    QCOMPARE(RecipientListQuery::columnForCondition("按姓名"), QString());
    QSqlQuery q(Database::SharedConnection());
    QString error;
    // A column name cannot be bound as a value, so runFiltered has to refuse names it does not
    // know before they get into the statement, and say so in error.
    QVERIFY(!RecipientListQuery::runFiltered(q, "FClientName; DROP TABLE x", "a", &error));
    QVERIFY(!error.isEmpty());
}

void TestRecipientRules::searchFollowsEveryWrite()
{
    // Searched once, so that the columns are held in memory before the writes.
    const int zhang = add(sample("张三", "厦门科技"));
    QCOMPARE(filteredNames("FClientName", "李"), QStringList{});
    QList<RecipientLookup::Match> found;
    QString error;
    QVERIFY(RecipientLookup::searchRecipients("xmkj", &found, &error));
    QCOMPARE(found.size(), 1);

    const int li = add(sample("李四", "厦门科技"));
    QCOMPARE(filteredNames("FClientName", "李"), QStringList{"李四"});
    QVERIFY(RecipientLookup::searchRecipients("xmkj", &found, &error));
    QCOMPARE(found.size(), 2);

    // Both the name and the organisation change, so this recipient must turn up under the new name
    // and also drop out of the search for xmkj, the code of its former organisation.
    Recipient changed = sample("李思", "同安工厂");
    changed.fid = QString::number(li);
    QVERIFY(RecipientStore::update(changed, &error));
    QCOMPARE(filteredNames("FClientName", "李"), QStringList{"李思"});
    QCOMPARE(filteredNames("FClientName", "李四"), QStringList{});
    QVERIFY(RecipientLookup::searchRecipients("xmkj", &found, &error));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().fid, zhang);

    QVERIFY(RecipientListQuery::deleteRecipient(li, &error));
    QCOMPARE(filteredNames("FClientName", "李"), QStringList{});
    // tagc is the code of 同安工厂, which only the deleted recipient had.
    QVERIFY(RecipientLookup::searchRecipients("tagc", &found, &error));
    QVERIFY(found.isEmpty());

    // A file written elsewhere and opened anew (a restore) is searched afresh.
    QSqlQuery q(Database::SharedConnection());
    // Written past RecipientStore, so nothing tells the columns in memory about this row; only
    // opening the database again can bring it into the search.
    QVERIFY(q.exec("INSERT INTO Qel_ZuziZozoClientList (FClientName) VALUES ('李五')"));
    QVERIFY(m_app->openDatabase());
    QCOMPARE(filteredNames("FClientName", "李"), QStringList{"李五"});
}

void TestRecipientRules::batchCopyTakesSevenColumns()
{
    // Ten values in the list's order. The two codes at 2 and 5 and the last value at 9 are not
    // copied, which leaves positions 0, 1, 3, 4, 6, 7 and 8.
    const QStringList row{"A1", "张三", "ZS", "先生", "鹭岛", "LD", "地址", "123", "361000", "7"};
    QString error;
    QVERIFY2(RecipientListQuery::copyToMorvastel({row, row}, &error), qPrintable(error));
    QSqlQuery q(Database::SharedConnection());
    QVERIFY(q.exec("SELECT FClientID, FClientName, FClientChengHu, FClientCorpName, FClientAdd, "
                   "FClientPhone, FClientYouBian FROM Qel_MorvastelAll"));
    int count = 0;
    while (q.next()) {
        ++count;
        QStringList got;
        for (int i = 0; i < 7; ++i)
            got << q.value(i).toString();
        QCOMPARE(got, (QStringList{"A1", "张三", "先生", "鹭岛", "地址", "123", "361000"}));
    }
    // The row was passed twice in one call. The count also catches an empty queue, for which the
    // loop above would compare nothing.
    QCOMPARE(count, 1); // the queue holds a recipient once

}

QTEST_MAIN(TestRecipientRules)
#include "test_recipient_rules.moc"
