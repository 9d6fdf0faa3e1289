// The data layer on both engines: every test runs once on a new SQLite file
// and once on a new database of the test PostgreSQL cluster, set up by the
// program itself on first start.
#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "2-db/Schema.h"
#include "3-components/GridModel.h"
#include "3-components/GridQuery.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientImport.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/SenderProfiles.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-history/HistoryQuery.h"
#include "support/EngineDatabase.h"
#include "support/TestAppFolder.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Qt Test calls a slot's _data partner first and then runs the slot once for each row it added,
// here one per engine. The two slots without a partner open the server themselves and skip when no
// cluster is available. Each test makes its own folder and database, so none depends on rows
// another one left.
class TestBothEngines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seedRows_data() { addEngineRows(); }
    void seedRows();
    void checksRefuseBadValues_data() { addEngineRows(); }
    void checksRefuseBadValues();
    void sameColumnsOnBothEngines();
    void textComparesWithoutCase_data() { addEngineRows(); }
    void textComparesWithoutCase();
    void wildcardsAreLiteral_data() { addEngineRows(); }
    void wildcardsAreLiteral();
    void recipientsStoreAndList_data() { addEngineRows(); }
    void recipientsStoreAndList();
    void historySaveFilterMark_data() { addEngineRows(); }
    void historySaveFilterMark();
    void senderProfiles_data() { addEngineRows(); }
    void senderProfiles();
    void operatorAccounts_data() { addEngineRows(); }
    void operatorAccounts();
    void importRecipients_data() { addEngineRows(); }
    void importRecipients();
    void batchQueue_data() { addEngineRows(); }
    void batchQueue();
    void gridShowsProgramColumnNames_data() { addEngineRows(); }
    void gridShowsProgramColumnNames();
    void layoutLoadAndCommit_data() { addEngineRows(); }
    void layoutLoadAndCommit();
    void ownEnvelopeTypes_data() { addEngineRows(); }
    void ownEnvelopeTypes();
    void serverSetUpOnceAndReopened();
};

namespace {
// The name code and postal code are the same for all recipients, so tests can tell rows apart by
// name, organisation and address alone.
Recipient recipient(const QString& name, const QString& corp, const QString& address = "某路1号")
{
    Recipient r;
    r.name = name;
    r.organisation = corp;
    r.address = address;
    r.nameCode = "X";
    r.postalCode = "100000";
    return r;
}

// Returns the new row's FID, or 0 when the insert fails, so a bare QVERIFY around the call is
// enough. The reason goes to the log, since the caller sees just the number.
int addRecipient(const QString& name, const QString& corp, const QString& address = "某路1号")
{
    Recipient stored;
    QString error;
    if (!RecipientStore::insert(recipient(name, corp, address), &stored, &error)) {
        qWarning() << error;
        return 0;
    }
    return stored.fid.toInt();
}

// Sorted, so that a test compares which recipients were found and not the order an engine returned
// them in.
QStringList namesOf(const QList<RecipientLookup::Match>& found)
{
    QStringList names;
    for (const auto& m : found)
        names << m.name;
    names.sort();
    return names;
}

// Names come back in the order the table declares them and in lower case, because PostgreSQL folds
// unquoted names and SQLite keeps them as written. Both queries run on the shared connection, so
// the answer is for whichever engine is open at that moment.
QStringList columnsOf(const QString& table)
{
    QStringList columns;
    QSqlQuery q(Database::SharedConnection());
    if (Dialect::sharedIsPostgres()) {
        q.prepare("SELECT column_name FROM information_schema.columns WHERE table_name = ? "
                  "AND table_schema = current_schema() ORDER BY ordinal_position");
        // The catalogue holds the folded name, so the program's mixed-case spelling would match no
        // row.
        q.addBindValue(table.toLower());
        q.exec();
    } else {
        q.exec("SELECT name FROM pragma_table_info('" + table + "')");
    }
    while (q.next())
        columns << q.value(0).toString().toLower();
    return columns;
}
} // namespace

// Checks what the first start puts into an empty database. The counts are exact where later tests
// build on them, such as the six envelope types.
void TestBothEngines::seedRows()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QCOMPARE(Database::isShared(), db.isPostgres());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoLoginUsers"), 1);
    QCOMPARE(queryValue("SELECT FLoginCode FROM Qel_ZuziZozoLoginUsers WHERE FID = 1").toString(),
             QString("410064006D0069006E00"));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoList"), 6);
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoTypeList").toInt(), 6);
    // A lower bound of 60 over all six types together, not a check of each type.
    QVERIFY(queryValue("SELECT count(*) FROM Qel_ZuziZozoTypeListEntry").toInt() >= 6 * 10);
    QCOMPARE(queryValue("SELECT FSoftID FROM Qel_ZuziZozoCommonSet WHERE FID = 1").toString(),
             QString("QEL-ENVELOPE"));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 0);
    // New rows after the seeded FID 1 get their own numbers.
    QString error;
    // If numbering had not moved past the seeded row, this insert would be given 1 again and clash
    // with it. The highest FID must therefore be 2.
    QVERIFY2(OperatorAccounts::insert("张三", "张三", "", &error), qPrintable(error));
    QCOMPARE(queryValue("SELECT max(FID) FROM Qel_ZuziZozoLoginUsers").toInt(), 2);
}

// The statements go straight to the database and bypass the program's own input checks, so a
// refusal here comes from the tables themselves.
void TestBothEngines::checksRefuseBadValues()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QSqlQuery q(Database::SharedConnection());
    // The updates depend on seeded rows: an UPDATE that matches no row succeeds and would prove
    // nothing. 40000 lies above 32767, the top of a signed 16-bit number, which SQLite would store
    // without a check. The dates cover an impossible day, an impossible month and a day-first
    // spelling.
    const QStringList refused{
        "UPDATE Qel_ZuziZozoCommonSet SET FIsConnectNet = 2 WHERE FID = 1",
        "UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = 40000",
        "INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES ('2026-02-32')",
        "INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES ('2026-13-01')",
        "INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES ('15.12.2026')",
        "INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode) VALUES ('x', "
        "'410064006d0069006e00')", // the seeded code in other letters
    };
    // The statement is its own failure message, so the log shows which one was let through.
    for (const QString& sql : refused)
        QVERIFY2(!q.exec(sql), qPrintable(sql));
    // A real date and an empty one must pass, or a rule that refuses every date would satisfy the
    // loop above.
    QVERIFY(q.exec("INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES ('2026-02-28')"));
    QVERIFY(q.exec("INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES (NULL)"));
    // The inserts name just the date column, so this text has to be filled in by the database. Two
    // rows exist by now, hence the LIMIT.
    QCOMPARE(queryValue("SELECT FQianShou FROM Qel_ZuziZozoSave ORDER BY FID LIMIT 1").toString(),
             QString("信件未寄出"));
}

// Reads the column lists of a SQLite file first and compares them with the server's. Lists are
// compared, so a different column order fails as well as a missing column.
void TestBothEngines::sameColumnsOnBothEngines()
{
    if (!TestCluster::available())
        QSKIP(qPrintable(TestCluster::skipMessage()));
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Filled completely before the server is opened, because columnsOf() asks the shared
    // connection and that changes engine below.
    QHash<QString, QStringList> sqlite;
    for (const QString& table : Schema::tableNames())
        sqlite.insert(table, columnsOf(table));
    EngineDatabase server(app, "postgresql");
    QVERIFY(server.open());
    for (const QString& table : Schema::tableNames()) {
        // A copy that can be changed: for the batch queue the leading rowid is taken off, and what
        // is left must equal the SQLite list, where table_info does not report an implicit rowid.
        QStringList columns = columnsOf(table);
        // The batch queue's rowid is implicit in SQLite, a column on PostgreSQL.
        if (table == "Qel_MorvastelAll")
            QCOMPARE(columns.takeFirst(), QString("rowid"));
        QCOMPARE(columns, sqlite.value(table));
    }
}

// One recipient is stored in mixed case and then looked up in other spellings through each kind of
// lookup: whole name, whole organisation, part of a text, and beginning of a text.
void TestBothEngines::textComparesWithoutCase()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QVERIFY(addRecipient("Anna", "ACME Ltd", "Main Street"));
    QString stored, error;
    QVERIFY(RecipientStore::findName("ANNA", &stored, &error));
    // The lookup hands back the spelling in the table, not the one it was asked for.
    QCOMPARE(stored, QString("Anna"));
    QList<RecipientLookup::Match> found;
    QVERIFY(RecipientLookup::withOrganisation("acme ltd", &found, &error));
    QCOMPARE(found.size(), 1);
    QVERIFY(RecipientLookup::searchRecipients("acme", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"Anna"});
    QVERIFY(RecipientLookup::searchByAddress("MAIN", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"Anna"});
    QStringList values;
    // Asked for "ac", it must return "ACME Ltd" as stored, so the case is ignored for the
    // comparison but kept in the result.
    QVERIFY(RecipientLookup::organisationsStartingWith("ac", &values, &error));
    QCOMPARE(values, QStringList{"ACME Ltd"});
    // Login codes are looked up case-insensitively too.
    bool failed = false;
    // The seeded code has a capital D where this one has a small d. The separate failed flag lets
    // a caller tell a broken query from a code that is not there.
    QVERIFY(OperatorAccounts::findByCode("410064006d0069006e00", &error, &failed).has_value());
}

// Characters with a meaning in LIKE or in an SQL string must be searched for as themselves. Some
// rows come in pairs, one with the special character and one with a plain letter in its place, so
// a wildcard match shows up as one name too many.
void TestBothEngines::wildcardsAreLiteral()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QVERIFY(addRecipient("百分", "50%公司"));
    QVERIFY(addRecipient("五十", "50X公司"));
    QVERIFY(addRecipient("下划", "A_B厂"));
    QVERIFY(addRecipient("字母", "AXB厂"));
    QVERIFY(addRecipient("斜杠", "C\\D所"));
    QVERIFY(addRecipient("单引", "O'Neil"));
    QList<RecipientLookup::Match> found;
    QString error;
    // Taken as a wildcard, the % would let "50%" match 50X公司 as well.
    QVERIFY(RecipientLookup::searchRecipients("50%", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"百分"});
    // An unescaped _ would also match AXB厂. The small letters check that escaping and ignoring
    // case work together.
    QVERIFY(RecipientLookup::searchRecipients("a_b", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"下划"});
    // PostgreSQL treats a backslash in LIKE as the escape character by default and SQLite does
    // not, so this search goes wrong on one engine alone if the escape is left to the default.
    QVERIFY(RecipientLookup::searchRecipients("C\\D", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"斜杠"});
    // Pasted unescaped into the statement, a single quote would end the string early and break the
    // query.
    QVERIFY(RecipientLookup::searchRecipients("'", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"单引"});
    // As a wildcard this would return all six recipients.
    QVERIFY(RecipientLookup::searchRecipients("%", &found, &error));
    QCOMPARE(namesOf(found), QStringList{"百分"});
    QList<int> fids;
    // The list filter takes its own path to the database, so it is checked apart from the lookup.
    // As a wildcard, _ would match every organisation that is not empty, six rows instead of one.
    QVERIFY(RecipientListQuery::matchingFids("FClientCorpName", "_", &fids, &error));
    QCOMPARE(fids.size(), 1);
    QVERIFY(RecipientListQuery::matchingFids("FClientCorpName", "\\", &fids, &error));
    QCOMPARE(fids.size(), 1);
}

// Takes two recipients through insert, update, filter and delete, reading the table directly in
// between, so a method's success result is not the sole evidence.
void TestBothEngines::recipientsStoreAndList()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    const int first = addRecipient("张三", "甲公司");
    const int second = addRecipient("李四", "乙公司");
    QVERIFY(first > 0);
    // FIDs must grow with each insert.
    QVERIFY(second > first);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 2);

    // The FID is what ties the changed record to the stored row. It is text in Recipient, hence
    // the conversion, and name and address are both new.
    Recipient changed = recipient("张三丰", "甲公司", "新地址");
    changed.fid = QString::number(first);
    QString error;
    QVERIFY2(RecipientStore::update(changed, &error), qPrintable(error));
    QCOMPARE(queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FID = ?", {first})
                 .toString(),
             QString("新地址"));

    QSqlQuery q(Database::SharedConnection());
    // The filter matches part of the name, so 张 finds the renamed 张三丰 and leaves 李四 out.
    QVERIFY(RecipientListQuery::runFiltered(q, "FClientName", "张", &error));
    QStringList names;
    // The list numbers its columns from 1 and QSqlQuery from 0.
    while (q.next())
        names << q.value(RecipientListQuery::Name - 1).toString();
    QCOMPARE(names, QStringList{"张三丰"});

    QVERIFY(RecipientListQuery::deleteRecipient(second, &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
    // 乙公司 had one recipient, now deleted, so it must be gone from the organisations too.
    QStringList organisations;
    QVERIFY(RecipientLookup::distinctOrganisations(&organisations, &error));
    QCOMPARE(organisations, QStringList{"甲公司"});
}

// Follows one saved envelope through its life: saved, found by text and date, marked as posted,
// found by its new state and deleted.
void TestBothEngines::historySaveFilterMark()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    // The saved row is expected to carry "Admin" as its creator, the operator seeded with FID 1.
    CommonVar::CurrentOperator().FID = 1;
    EnvelopeFields f;
    // Takes the name of the type with the lowest id from the table, so the test does not depend on
    // how the seeded types are called.
    f.postType =
        queryValue("SELECT FPostTemplateName FROM Qel_ZuziZozoList ORDER BY FPostID").toString();
    f.clientName = "张三";
    f.clientCorp = "100%公司";
    f.clientAdd = "北京";
    f.clientCode = "100000";
    f.shouQi = "收";
    const EnvelopeSaver::Outcome outcome = EnvelopeSaver::save(f);
    QVERIFY2(outcome.saved, qPrintable(outcome.message.text));
    QCOMPARE(queryValue("SELECT FCreat FROM Qel_ZuziZozoSave").toString(), QString("Admin"));
    QVERIFY(HistoryQuery::anySaved());

    // Text and dates are both switched on, so a row must satisfy both. "100%" occurs in the
    // organisation and not in the name, which shows that this column choice covers the
    // organisation.
    HistoryQuery::Filter filter;
    filter.useText = true;
    filter.column = "FClientNameCorp";
    filter.text = "100%";
    filter.useDates = true;
    // Starting yesterday keeps a row saved just before midnight in range when the filter is built
    // just after it.
    filter.start = QDate::currentDate().addDays(-1);
    filter.end = QDate::currentDate();
    QSqlQuery q(Database::SharedConnection());
    QString error;
    QVERIFY2(HistoryQuery::runFiltered(q, filter, &error), qPrintable(error));
    QVERIFY(q.next());
    const int fid = q.record().value("FID").toInt();
    // The third column shows the posting state, which nobody has changed since the save.
    QCOMPARE(q.value(2).toString(), HistoryQuery::kNotPosted);
    // Ends the open result before the next call writes to the same table, so no read is left
    // pending. The FID has been copied out already.
    q.finish();
    QVERIFY(HistoryQuery::setPosted(fid, true, &error));
    // The same filter is used again with another column. The date range stays on, so marking the
    // row must not move it out of the range.
    filter.column = "FQianShou";
    filter.text = "已寄出";
    QVERIFY(HistoryQuery::runFiltered(q, filter, &error));
    QVERIFY(q.next());
    q.finish();
    filter.text = "10%"; // % is a character, not a wildcard
    QVERIFY(HistoryQuery::runFiltered(q, filter, &error));
    QVERIFY(!q.next());
    QVERIFY(HistoryQuery::deleteOne(fid, &error));
    QVERIFY(!HistoryQuery::anySaved());
}

// Adds a sender to one of the six seeded envelope types, reads it back through the type, changes
// it and removes it.
void TestBothEngines::senderProfiles()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QList<SenderProfiles::EnvelopeType> types;
    QVERIFY(SenderProfiles::envelopeTypes(&types));
    QCOMPARE(types.size(), 6);
    SenderProfiles::Profile p;
    // The second type is used, not the first, so code that simply takes the first type would be
    // caught.
    p.postId = types[1].postId;
    p.postName = types[1].name;
    p.ownCorp = "寄件公司";
    p.ownAdd = "寄件地址";
    p.ownZipCode = "200000";
    QString error;
    QVERIFY2(SenderProfiles::add(p, &error), qPrintable(error));
    QList<SenderProfiles::FormType> formTypes;
    QVERIFY(SenderProfiles::formTypes(&formTypes, &error));
    // Six types exist but one has a sender, so this list must hold just the types with a profile.
    QCOMPARE(formTypes.size(), 1);
    QCOMPARE(formTypes[0].postName, types[1].name);
    std::optional<SenderProfiles::Sender> sender;
    // The return value says that the query worked; whether the type has a sender is told by the
    // optional, so both are checked.
    QVERIFY(SenderProfiles::senderOfType(formTypes[0].postId, &sender));
    QVERIFY(sender.has_value());
    QCOMPARE(sender->ownCorp, QString("寄件公司"));
    // The table holds the one row added above, so no condition is needed to find its FID.
    const int fid = queryValue("SELECT FID FROM Qel_ZuziZozoNoIDList").toInt();
    p.ownCorp = "新公司";
    QVERIFY(SenderProfiles::update(fid, p, &error));
    // Reuses the optional that still holds the old sender, so the call has to overwrite it for the
    // next line to pass.
    QVERIFY(SenderProfiles::senderOfType(formTypes[0].postId, &sender));
    QCOMPARE(sender->ownCorp, QString("新公司"));
    QVERIFY(SenderProfiles::remove(fid, &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoNoIDList"), 0);
}

// Runs a second account through its whole life beside the seeded one, which must be the one left
// at the end.
void TestBothEngines::operatorAccounts()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QString error;
    QVERIFY2(OperatorAccounts::insert("Clerk", "职员", "备注", &error), qPrintable(error));
    bool taken = false;
    // insert() was given no login code, so this one must have been derived from the login name.
    // The answer comes back in taken; the return value tells whether the query ran.
    QVERIFY(OperatorAccounts::codeTaken("43006C00650072006B00", 0, &taken, &error));
    QVERIFY(taken);
    QVERIFY(OperatorAccounts::markLoggedIn("43006C00650072006B00", &error));
    QCOMPARE(OperatorAccounts::loggedInLoginName(&error).value_or(QString()), QString("Clerk"));
    QVERIFY(OperatorAccounts::clearLoggedInMarks(&error));
    // With no account marked, the result is an empty optional and not an empty name.
    QVERIFY(!OperatorAccounts::loggedInLoginName(&error).has_value());
    const auto all = OperatorAccounts::all(&error);
    QVERIFY(all.has_value());
    // The seeded account and Clerk. The calls below use at(1) for Clerk, so they also rely on the
    // seeded account being listed first.
    QCOMPARE(all->size(), 2);
    // The list is a copy taken before these calls, but the FID in it stays valid because renaming
    // does not change the key.
    QVERIFY(OperatorAccounts::update(all->at(1).FID, "Clerk2", "职员", "", &error));
    QVERIFY(OperatorAccounts::storePassword(all->at(1).FID, "x", &error));
    QVERIFY(OperatorAccounts::remove(all->at(1).FID, &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoLoginUsers"), 1);
}

// Imports into a book that already holds 张三, with duplicates set to update, and with a duplicate
// inside the imported rows themselves.
void TestBothEngines::importRecipients()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QVERIFY(addRecipient("张三", "甲公司", "旧地址"));
    using F = RecipientImport::Field;
    // Position in the list is the column in the sheet: column 0 is the name, 1 the organisation, 2
    // the address.
    const QList<F> mapping{F::Name, F::Organisation, F::Address};
    // The first row is the heading and is not counted. The four others give one import, two
    // updates and one refusal, so every data row ends in exactly one of the results.
    const QList<QStringList> rows{{"姓名", "单位", "地址"},
                                  {"张三", "甲公司", "新地址"},
                                  {"李四", "乙公司", "地址二"},
                                  {"李四", "乙公司", "地址三"},
                                  {"", "丙公司", "没有姓名"}};
    RecipientImport::Result result;
    QString error;
    QVERIFY2(RecipientImport::run(rows, {}, mapping, RecipientImport::Duplicates::Update, &result,
                                  &error),
             qPrintable(error));
    QCOMPARE(result.imported, 1);
    QCOMPARE(result.updated, 2); // 张三, and 李四 again by the FID its insert returned
    // The last row has no name.
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 2);
    // The later of the two rows for 李四 wins, so 地址二 was written first and then replaced.
    QCOMPARE(queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FClientName = '李四'")
                 .toString(),
             QString("地址三"));
}

// Queues the same two recipients twice: the second time nothing may be added.
void TestBothEngines::batchQueue()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    const int a = addRecipient("张三", "甲公司");
    const int b = addRecipient("李四", "乙公司");
    // In SQL, NULL = NULL is not true, so a plain comparison of the phone would miss the queued
    // row and add 李四 a second time.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientPhone = NULL WHERE FID = ?", {b}));
    BatchQueue::Added added;
    QString error;
    QVERIFY2(BatchQueue::addRecipients({a, b}, &added, &error), qPrintable(error));
    QCOMPARE(added.added, 2);
    // The same result object is passed again, so its counts must be set anew by each call, not
    // added up: 0 added now, not 2.
    QVERIFY(BatchQueue::addRecipients({a, b}, &added, &error));
    QCOMPARE(added.added, 0);
    QCOMPARE(added.alreadyQueued, 2); // a Null phone matches a Null phone
    QList<BatchQueue::Entry> entries;
    QVERIFY(BatchQueue::list(&entries, &error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].name, QString("张三"));
    // Row ids rise in the order of queueing, and the list follows them.
    QVERIFY(entries[0].rowId < entries[1].rowId);
    QVERIFY(BatchQueue::remove({entries[0].rowId}, &error));
    QCOMPARE(BatchQueue::count(), 1);
    QVERIFY(BatchQueue::clear(&error));
    QCOMPARE(BatchQueue::count(), 0);
}

// PostgreSQL returns unquoted column names in lower case, so without a translation the grid would
// show "fid" on one engine and "FID" on the other.
void TestBothEngines::gridShowsProgramColumnNames()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QVERIFY(addRecipient("张三", "甲公司"));
    GridModel grid;
    QSqlQuery q(Database::SharedConnection());
    QString error;
    QVERIFY(RecipientListQuery::runFullList(q, &error));
    // The grid is filled from a query that has already been run, so runFullList() must come first.
    QVERIFY2(GridQuery::show(grid, q, &error), qPrintable(error));
    QCOMPARE(grid.rowCount(), 1);
    // The cast makes both sides int, as QCOMPARE needs equal types.
    QCOMPARE(grid.columnCount(), int(RecipientListQuery::ColumnCount));
    // The list's columns are numbered from 1, as the window's grid numbers them.
    QCOMPARE(grid.columnCaption(RecipientListQuery::Fid - 1), QString("FID"));
    QCOMPARE(grid.columnCaption(RecipientListQuery::Name - 1), QString("收信人姓名"));
    QCOMPARE(grid.cellText(0, RecipientListQuery::Name - 1), QString("张三"));
}

// Changes a layout in memory, commits it and reads it back through a second object.
void TestBothEngines::layoutLoadAndCommit()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    const int postId = queryValue("SELECT min(FPostID) FROM Qel_ZuziZozoList").toInt();
    LayoutWorkingCopy layout;
    QString error;
    QVERIFY2(layout.loadPage(postId, &error), qPrintable(error));
    // The items are found through an id stored in the page, so loadPage() has to succeed before
    // loadItems() can be called.
    const int itemId = layout.pageValue(LayoutWorkingCopy::PageFPostItemID).toInt();
    QVERIFY2(layout.loadItems(itemId, &error), qPrintable(error));
    QVERIFY(layout.itemCount() >= 10);
    // Both setters change the working copy; commit() is what writes. 2.5 and 12.25 have exact
    // binary forms, so storing them cannot round them.
    layout.setPageValue(LayoutWorkingCopy::FBillLeft, 2.5);
    QVERIFY(layout.setItemValue(0, LayoutWorkingCopy::FPrintOfX, 12.25));
    QVERIFY2(layout.commit(&error), qPrintable(error));
    // A fresh object has nothing in memory, so the values it shows must come from the database.
    LayoutWorkingCopy again;
    QVERIFY(again.loadPage(postId, &error) && again.loadItems(itemId, &error));
    QCOMPARE(again.pageValue(LayoutWorkingCopy::FBillLeft).toDouble(), 2.5);
    QCOMPARE(again.itemValue(0, LayoutWorkingCopy::FPrintOfX).toDouble(), 12.25);
}

// Creates an envelope type, copies it with its picture and entries, renames the copy and removes
// the original.
void TestBothEngines::ownEnvelopeTypes()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    const EnvelopeTypeStore::Result made = EnvelopeTypeStore::create("公司信封", 230, 160);
    QVERIFY2(made.ok, qPrintable(made.message));
    // A small picture encoded in memory gives real PNG bytes without a file on disk.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    QVERIFY(EnvelopeTypeStore::setPictureBytes(made.postId, png).ok);
    // The name compares without case on both engines.
    QVERIFY(!EnvelopeTypeStore::copy(made.postId, "c4号信封").ok);
    const EnvelopeTypeStore::Result copied = EnvelopeTypeStore::copy(made.postId, "第二份");
    QVERIFY2(copied.ok, qPrintable(copied.message));
    // The picture must come back byte for byte, not decoded and encoded again.
    QCOMPARE(EnvelopeTypeStore::pictureBytes(copied.postId), png);
    // The copy's entries are counted against the original's, so the test holds however many
    // entries a new type starts with.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = ?",
                        {copied.postId})
                 .toInt(),
             queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = ?",
                        {made.postId})
                 .toInt());
    QVERIFY(EnvelopeTypeStore::rename(copied.postId, "改名").ok);
    QVERIFY(EnvelopeTypeStore::remove(made.postId).ok);
    // Six seeded, plus the new type and its copy, minus the removed original: 6 + 2 - 1 = 7.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 7);
}

// Covers later starts on a server: a complete database is opened as it is, and an incomplete one
// is turned away, not repaired.
void TestBothEngines::serverSetUpOnceAndReopened()
{
    if (!TestCluster::available())
        QSKIP(qPrintable(TestCluster::skipMessage()));
    TestAppFolder app;
    EngineDatabase server(app, "postgresql");
    QVERIFY(server.open());
    QVERIFY(addRecipient("张三", "甲公司"));
    QVERIFY(Database::current().description().startsWith("共享数据库 " + server.choice().name));
    // The connection has to be closed first, so that the next call goes through the whole start
    // again.
    Database::close();
    // A second start finds the tables and keeps the data.
    QString error;
    QVERIFY2(Database::OpenDatabase(&error), qPrintable(error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
    // Still six: a second round of seeding would have added to the types.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoList"), 6);
    // A database that holds only part of the program's tables is refused.
    QVERIFY(execSql("DROP TABLE Qel_MorvastelAll"));
    Database::close();
    QVERIFY(!Database::OpenDatabase(&error));
    QVERIFY2(error.contains("只有本程序的一部分表"), qPrintable(error));
    // A refused start must not leave a half-opened connection for other code to use.
    QVERIFY(!Database::isOpen());
}

// The test class is declared in a .cpp file, so the moc output is included below it; without that
// its signal and slot tables would be missing at link time.
QTEST_MAIN(TestBothEngines)
#include "test_both_engines.moc"
