// Finding a recipient by the initials of any reading of its name or
// organisation: the codes by readings, kept beside the stored ones with every
// write, on both engines and in a database of an earlier version.
#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "3-components/CsvText.h"
#include "3-components/HanReadings.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/ReadingCodes.h"
#include "6-addressbook/RecipientImport.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientStore.h"
#include "support/EngineDatabase.h"
#include "support/TestAppFolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The tests go from the reading table, through the codes built from it, to look-ups in a real
// database. codesFollowEveryWrite takes its rows from addEngineRows and so runs once for each
// engine row. The helpers below only warn on an error, so a failure shows in the comparison that
// follows.
class TestReadingLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingsLikeliestFirst();
    void codesFindRecipients_data();
    void codesFindRecipients();
    void codesFollowEveryWrite_data() { addEngineRows(); }
    void codesFollowEveryWrite();
    void earlierDatabaseGetsTheCodes();
};

namespace {
// Stores a recipient as the entry dialog would and returns its FID. Only the stored codes are
// filled in here; the codes by readings are not passed, so finding by them shows that the store
// adds them.
int add(const QString& name, const QString& organisation = QString())
{
    Recipient r;
    r.name = name;
    r.nameCode = GetPYCode(name);
    r.organisation = organisation;
    r.organisationCode = GetPYCode(organisation);
    r.address = QStringLiteral("某路1号");
    Recipient stored;
    QString error;
    if (!RecipientStore::insert(r, &stored, &error))
        qWarning() << error;
    return stored.fid.toInt();
}

// The names Enter finds for typed, in FID order.
QStringList namesFound(const QString& typed)
{
    QList<RecipientLookup::Match> found;
    QString error;
    if (!RecipientLookup::searchRecipients(typed, &found, &error))
        qWarning() << error;
    QStringList names;
    for (const auto& m : std::as_const(found))
        names << m.name;
    return names;
}

// The length is passed along because a string_view need not end in a null character.
QString initials(char32_t c)
{
    const std::string_view letters = HanReadings::initials(c);
    return QString::fromLatin1(letters.data(), qsizetype(letters.size()));
}

// Looks in one named column, where namesFound searches names and organisations together. This lets
// a test tell which column gave the hit.
QList<int> filtered(const QString& column, const QString& text)
{
    QList<int> fids;
    QString error;
    if (!RecipientListQuery::filteredFids(column, text, &fids, &error))
        qWarning() << error;
    return fids;
}
} // namespace

void TestReadingLookup::readingsLikeliestFirst()
{
    // The customary reading first, then by how many dictionaries give it.
    // A reading only the historical dictionary gives (重 tóng) does not count.
    QCOMPARE(initials(U'重'), QString("ZC"));
    // The order of these letters decides the order of the codes: with D first, 单雄信 gives DXX
    // before CXX and SXX, as the last test reads back from the table.
    QCOMPARE(initials(U'单'), QString("DCS"));
    QCOMPARE(initials(U'鹭'), QString("L"));
    QVERIFY(HanReadings::initials(U'A').empty());
    QVERIFY(HanReadings::initials(U'（').empty());
    QVERIFY(HanReadings::characterCount() > 20000);

    const QStringList codes = ReadingCodes::codes("重庆市人民医院");
    QCOMPARE(codes.value(0), QString("ZQSRMYY"));
    // Only the first character changes between the two codes, so one polyphone is enough to make a
    // second code for the whole text.
    QVERIFY(codes.contains("CQSRMYY"));
    // Characters without readings keep their stored letter.
    QCOMPARE(ReadingCodes::codes("ABC公司 1号"), QStringList{"ABCGS 1H"});
    // The alternates hold what codes() gives beyond the stored code. 张三 reads ZS, which is already
    // stored, so nothing is left to keep beside it.
    QCOMPARE(ReadingCodes::alternates("张三"), QString());
    QCOMPARE(ReadingCodes::alternates("中国（北京）"), QString());
    // A traditional form the code page places below 啊 (stored 0) reads Z.
    QCOMPARE(GetPYCode("張"), QString("0"));
    QCOMPARE(ReadingCodes::alternates("張"), QString("Z"));
    // Many polyphones stay bounded, the likeliest first.
    const QString long_ = "重重重重重重重重重重长长长长长长行行行行";
    QStringList many = ReadingCodes::codes(long_);
    QCOMPARE(many.size(), ReadingCodes::kMaxCodes);
    QCOMPARE(many.first(), QString("ZZZZZZZZZZZZZZZZXXXX"));
    // The second code differs from the first in a single letter, the least step away from the
    // likeliest reading.
    QCOMPARE(many.at(1), QString("CZZZZZZZZZZZZZZZXXXX"));
    // removeDuplicates changes the list and returns how many entries it took out, so it comes
    // after the checks on size and order.
    QCOMPARE(many.removeDuplicates(), 0);
}

void TestReadingLookup::codesFindRecipients_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    const QStringList dan{"单雄信"}, li{"李明"}, zhang{"张三"}, zeng{"曾乐"};
    // Readings of polyphones and of second-level characters.
    QTest::newRow("重 read chóng") << "cqsrmyy" << dan;
    QTest::newRow("单 read shàn") << "sxx" << dan;
    QTest::newRow("鹭, second level") << "ldrjgs" << li;
    // Both letters must come from one combined code, so the alternates have to mix the readings of
    // different characters and not vary one character at a time.
    QTest::newRow("曾 and 乐 both read otherwise") << "zy" << zeng;
    QTest::newRow("part of a code by readings") << "qsrm" << dan;
    QTest::newRow("upper case") << "SXX" << dan;
    // Every stored code finds as before.
    QTest::newRow("stored organisation code") << "zqsrmyy" << dan;
    QTest::newRow("stored name code") << "dxx" << dan;
    QTest::newRow("stored code of a second-level character") << "zdrjgs" << li;
    QTest::newRow("stored, no polyphone") << "zs" << zhang;
    QTest::newRow("Chinese text") << "鹭岛" << li;
    // Codes no reading gives.
    QTest::newRow("letters in another order") << "xxs" << QStringList();
    // The organisation's stored code starts with Z, so SXXZ would be found if the codes of name
    // and organisation were searched as one text.
    QTest::newRow("one letter too many") << "sxxz" << QStringList();
    QTest::newRow("longer than the organisation") << "cqsrmyyy" << QStringList();
    QTest::newRow("鹭 has no reading with B") << "bdrjgs" << QStringList();
}

// Each row gets a new database with the same four recipients, so a code that matches too widely
// shows as an extra name.
void TestReadingLookup::codesFindRecipients()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    TestAppFolder app(false);
    QVERIFY(app.openDatabase());
    add("单雄信", "重庆市人民医院");
    add("李明", "鹭岛软件公司");
    add("张三", "北京大学");
    add("曾乐", "长城公司");
    QCOMPARE(namesFound(typed), names);
}

void TestReadingLookup::codesFollowEveryWrite()
{
    TestAppFolder app(false);
    OPEN_ENGINE_DATABASE(app, db);
    // Stored through the entry dialog's store.
    const int fid = add("单雄信", "重庆市人民医院");
    QCOMPARE(namesFound("sxx"), QStringList{"单雄信"});
    QCOMPARE(filtered("FClientNameZJF", "sxx"), QList<int>{fid});
    QCOMPARE(filtered("FClientCorpZJF", "cqsrmyy"), QList<int>{fid});
    // The organisation's code must not answer in the name's code column, nor a code in the column
    // of the name itself.
    QCOMPARE(filtered("FClientNameZJF", "cqsrmyy"), QList<int>());
    QCOMPARE(filtered("FClientName", "sxx"), QList<int>());

    // Edited: the old readings go, the new ones find.
    Recipient r;
    // The FID tells update which row to rewrite. The organisation is left empty, so the old one is
    // replaced along with the name.
    r.fid = QString::number(fid);
    r.name = "曾乐";
    r.nameCode = GetPYCode(r.name);
    r.address = "某路1号";
    QString error;
    QVERIFY2(RecipientStore::update(r, &error), qPrintable(error));
    QCOMPARE(namesFound("sxx"), QStringList());
    QCOMPARE(namesFound("cy"), QStringList{"曾乐"});

    // Imported.
    const QByteArray csv = "收信人姓名,收信人单位名称,收信人地址\n重阳,长城公司,某路2号\n";
    const CsvText::Table t = CsvText::parse(csv, CsvText::Encoding::Utf8);
    RecipientImport::Result result;
    QVERIFY(RecipientImport::run(t.rows, t.lines, RecipientImport::matchHeadings(t.rows.first()),
                                 RecipientImport::Duplicates::Skip, &result, &error));
    QCOMPARE(namesFound("cy"), (QStringList{"曾乐", "重阳"}));
    // 曾乐 was saved without an organisation above, so the code of 长城公司 finds the imported row
    // alone.
    QCOMPARE(namesFound("ccgs"), QStringList{"重阳"});

    // Written without codes, as an earlier version or another program does:
    // computed before the next look-up.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientNameZJF, FClientAdd) "
                    "VALUES ('单田芳', 'DTF', '某路3号')"));
    // The look-up has to come before the count below, since it is what fills in the missing codes.
    QCOMPARE(namesFound("stf"), QStringList{"单田芳"});
    // NULL marks a row whose codes are still to be computed. 单田芳 has no organisation, yet that
    // column must be filled too, or the row would count as unread at each look-up.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoClientList "
                        "WHERE FClientNameAltZJF IS NULL OR FClientCorpAltZJF IS NULL")
                 .toInt(),
             0);
}

void TestReadingLookup::earlierDatabaseGetsTheCodes()
{
    TestAppFolder app(false);
    QVERIFY(app.openDatabase());
    // The current schema is created first and then cut back through a second connection, so the
    // program's own one must have let go of the file.
    Database::close();
    {
        // The file as an earlier version left it: no reading columns.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "earlier");
        old.setDatabaseName(app.databaseFile());
        QVERIFY(old.open());
        QSqlQuery q(old);
        // SQLite refuses to drop a column that an index or a trigger still uses, so these go
        // before the two columns.
        QVERIFY(q.exec("DROP INDEX Qel_ZuziZozoClientList_Unread"));
        for (const char* trigger : {"_Insert", "_Update", "_Delete"})
            QVERIFY(q.exec(QStringLiteral("DROP TRIGGER %1%2")
                               .arg(ContainsIndex::table(), QLatin1String(trigger))));
        QVERIFY(q.exec("DROP TABLE " + ContainsIndex::table()));
        QVERIFY(q.exec("ALTER TABLE Qel_ZuziZozoClientList DROP COLUMN FClientNameAltZJF"));
        QVERIFY(q.exec("ALTER TABLE Qel_ZuziZozoClientList DROP COLUMN FClientCorpAltZJF"));
        QVERIFY(q.exec("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientNameZJF, "
                       "FClientCorpName, FClientCorpZJF, FClientAdd) "
                       "VALUES ('单雄信', 'DXX', '鹭岛软件公司', 'ZDRJGS', '某路1号')"));
        old.close();
    }
    // A connection may be removed only when no QSqlDatabase or QSqlQuery still refers to it; the
    // block above ends their lives first.
    QSqlDatabase::removeDatabase("earlier");
    QString error;
    // Opening has to add the missing columns to a table that already holds a row, not just to an
    // empty one.
    QVERIFY2(Database::open(app.databaseFile(), &error), qPrintable(error));
    QCOMPARE(namesFound("sxx"), QStringList{"单雄信"});
    QCOMPARE(namesFound("ldrjgs"), QStringList{"单雄信"});
    QCOMPARE(namesFound("dxx"), QStringList{"单雄信"});
    // 单 gives D, C and S, while 雄 and 信 give X. DXX is the stored code and is left out, so CXX and
    // SXX remain, one to a line and in the order of the readings.
    QCOMPARE(queryValue("SELECT FClientNameAltZJF FROM Qel_ZuziZozoClientList").toString(),
             QString("CXX\nSXX"));
}

// No test here opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestReadingLookup)
#include "test_reading_lookup.moc"
