/*
 * Checks the SQLite database that the program creates and upgrades. Each test makes a fresh
 * TestAppFolder, opens the database in it, and then looks at the result through plain SQL on the
 * shared connection or through the Database functions. The tests cover the shape of the tables,
 * the values they refuse, the seeded rows and envelope layouts, the repair of older files, and the
 * refusal of files that are no database. Upgrade tests first undo a part of the new schema, then
 * close and reopen, because the missing parts are added on opening. One test reads the layouts
 * straight from StandardEnvelopes and needs no database.
 */
#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "2-db/StandardEnvelopes.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// QtTest runs the private slots in the order declared and feeds each one from the slot of the same
// name ending in _data, if there is one. The class has no fields, so no test depends on what
// another left behind.
class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesAndColumns_data();
    void tablesAndColumns();
    void noOtherTables();
    void wrongTypesAreRefused_data();
    void wrongTypesAreRefused();
    void textComparesWithoutCase();
    void historyDefaultsToNotPosted();
    void seedRows();
    void seedLayoutsCoverEveryControl();
    void seedLayoutsKeepClearOfEachOtherAndTheMarks_data();
    void seedLayoutsKeepClearOfEachOtherAndTheMarks();
    void olderDatabaseGainsThePhoneUnprinted();
    void olderTablesGainTheirAddedColumns_data();
    void olderTablesGainTheirAddedColumns();
    void countRows();
    void existingFileIsNotOverwritten();
    void badFilesAreRefusedAndLeftUntouched_data();
    void badFilesAreRefusedAndLeftUntouched();
    void rollbackJournal();
};

namespace {
// table -> "column:type" in order, as the program's tables must be.
const QMap<QString, QStringList>& expectedTables()
{
    static const QMap<QString, QStringList> tables{
        {"Qel_ZuziZozoCommonSet",
         {"FID:INTEGER", "FCompanyName:TEXT", "FSoftID:TEXT", "FPrintChina:TEXT",
          "FPrintPostDate:TEXT", "FQelPostID:TEXT", "FPrintCount:TEXT", "FIsConnectNet:INTEGER",
          "FProgramPath:TEXT"}},
        {"Qel_ZuziZozoLoginUsers",
         {"FID:INTEGER", "FLoginName:TEXT", "FLoginCode:TEXT", "FLoginPwd:TEXT", "FUserName:TEXT",
          "FMemo:TEXT", "FIsManager:INTEGER"}},
        {"Qel_ZuziZozoClientList",
         {"FID:INTEGER", "FClientID:TEXT", "FClientName:TEXT", "FClientNameZJF:TEXT",
          "FClientChengHu:TEXT", "FClientCorpName:TEXT", "FClientCorpZJF:TEXT", "FClientAdd:TEXT",
          "FClientPhone:TEXT", "FClientYouBian:TEXT", "FClientNameAltZJF:TEXT",
          "FClientCorpAltZJF:TEXT"}},
        {"Qel_ZuziZozoNoIDList",
         {"FID:INTEGER", "FPostID:INTEGER", "FPostName:TEXT", "FOwnCorp:TEXT", "FOwnAdd:TEXT",
          "FOwnZipCode:TEXT", "FOwnName:TEXT", "FOwnTel:TEXT"}},
        {"Qel_ZuziZozoSave",
         {"FID:INTEGER", "FPostId:INTEGER", "FPostType:TEXT", "FClientNameCorp:TEXT",
          "FClientName:TEXT", "FClientCode:TEXT", "FClientAdd:TEXT", "FPostPrintDate:TEXT",
          "FOwnNameCorp:TEXT", "FOwnCode:TEXT", "FOwnAdd:TEXT", "FShouQi:TEXT", "FCreat:TEXT",
          "FQianShou:TEXT", "FClientPhone:TEXT"}},
        {"Qel_ZuziZozoList", {"FPostID:INTEGER", "FPostTemplateName:TEXT"}},
        {"Qel_ZuziZozoTypeList",
         {"FPostID:INTEGER", "FPostItemID:INTEGER", "FBackPic:TEXT", "FBillWidth:REAL",
          "FBillHeight:REAL", "FBillLeft:REAL", "FBillTop:REAL", "FBillFangXiang:INTEGER",
          "FSetting1:TEXT", "FBackPicData:BLOB"}},
        {"Qel_ZuziZozoTypeListEntry",
         {"FID:INTEGER",
          "FPostItemID:INTEGER",
          "FFieldName:TEXT",
          "FFieldCaption:TEXT",
          "FNotVisible:INTEGER",
          "FNotPrint:TEXT",
          "FFieldLenSize:INTEGER",
          "FFieldOfX:REAL",
          "FFieldOFY:REAL",
          "FFieldOFW:REAL",
          "FFieldOFH:REAL",
          "FFieldForeColor:INTEGER",
          "FFieldBackColor:INTEGER",
          "FFieldStyleColor:INTEGER",
          "FFieldFontName:TEXT",
          "FFieldFontSize:REAL",
          "FPrintOfX:REAL",
          "FPrintOfY:REAL",
          "FPrintOfJJ:REAL",
          "FPrintOfSize:REAL",
          "FFieldFontBold:INTEGER"}},
        {"Qel_MorvastelAll",
         {"FClientID:TEXT", "FClientName:TEXT", "FClientChengHu:TEXT", "FClientCorpName:TEXT",
          "FClientAdd:TEXT", "FClientPhone:TEXT", "FClientYouBian:TEXT"}},
    };
    return tables;
}

// Hashes the whole content, so equal digests before and after a call show that no byte of the file
// changed, even where its size stayed the same.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

void TestSchema::tablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // One row per table, tagged with the table's name, so a failure names the table it concerns.
    for (auto it = expectedTables().begin(); it != expectedTables().end(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void TestSchema::tablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QSqlQuery q(Database::SharedConnection());
    QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    QStringList actual;
    // Gives entries such as "FID:INTEGER" in column order, so one comparison covers names, types,
    // order, and missing or extra columns.
    while (q.next())
        actual << q.value("name").toString() + ':' + q.value("type").toString();
    QCOMPARE(actual, columns);
    // STRICT is a table option after the closing bracket of CREATE TABLE, so it ends the stored
    // SQL. Without it SQLite would keep text such as 'abc' in a REAL column, and
    // wrongTypesAreRefused would fail.
    QVERIFY(queryValue("SELECT sql FROM sqlite_master WHERE name = ?", {table})
                .toString()
                .endsWith("STRICT"));
}

void TestSchema::noOtherTables()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QSqlQuery q(Database::SharedConnection());
    // The underscore is a wildcard in LIKE, hence the escape: unescaped, the pattern would also
    // hide a table whose name merely has some other character after "sqlite".
    QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                   "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    // Besides the program's tables, the address book's contains-index and
    // the tables SQLite keeps it in (named after it).
    QStringList names;
    // The underscore matters here too: the index table itself does not start with its own name
    // plus '_', so it stays in the list and has to be expected below.
    while (q.next())
        if (!q.value(0).toString().startsWith(ContainsIndex::table() + '_'))
            names << q.value(0).toString();
    // QMap gives its keys sorted, but the index table is appended at the end, so the list is
    // sorted again to match the ORDER BY of the query.
    QStringList expected = expectedTables().keys() << ContainsIndex::table();
    expected.sort();
    QCOMPARE(names, expected);
}

// Two kinds of refusal are covered. The first three rows give text where a number belongs, which a
// STRICT table refuses by type. In the others the value has the column's type, so only a further
// constraint on the table can turn it away.
void TestSchema::wrongTypesAreRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    const QString bill = "UPDATE Qel_ZuziZozoTypeList SET FBillWidth = ? WHERE FPostID = 1";
    QTest::newRow("text in a number column") << bill << QVariant("abc");
    // Empty text is not taken as 0 or NULL: it cannot be converted to a number, so it is refused
    // like 'abc'.
    QTest::newRow("empty text in a number column") << bill << QVariant("");
    QTest::newRow("text in an integer column")
        << "UPDATE Qel_ZuziZozoNoIDList SET FPostID = ?" << QVariant("x");
    // 2 is a valid INTEGER, so the column type alone would let it in.
    QTest::newRow("boolean other than 0 and 1")
        << "UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = ? WHERE FID = 1" << QVariant(2);
    // The largest signed 16-bit number is 32767, so 40000 is out of range although SQLite's
    // INTEGER could hold it.
    QTest::newRow("orientation beyond 16 bits")
        << "UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ? WHERE FPostID = 1"
        << QVariant(40000);
    // The shape is right but there is no month 13, so a check of digits and dashes alone would not
    // be enough to refuse it.
    QTest::newRow("date that is not a date")
        << "INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES (?)" << QVariant("2026-13-01");
    // Here the date itself is valid and only the time after it is too much: the column holds a
    // bare date.
    QTest::newRow("date with a time") << "INSERT INTO Qel_ZuziZozoSave (FPostPrintDate) VALUES (?)"
                                      << QVariant("2026-12-01 10:00:00");
}

// An UPDATE that matches no row succeeds without testing the value, so every update here needs a
// row to work on. Those with FID = 1 or FPostID = 1 use seeded rows.
void TestSchema::wrongTypesAreRefused()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // NoIDList is empty in a new database; give the update a row to refuse.
    QVERIFY(
        execSql("INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName) VALUES (1, 'B6号信封')"));
    QSqlQuery q(Database::SharedConnection());
    // Preparing must succeed, so that the failure of exec() comes from the value and not from a
    // misspelt table or column.
    QVERIFY(q.prepare(sql));
    q.addBindValue(value);
    QVERIFY(!q.exec());
}

void TestSchema::textComparesWithoutCase()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // The seed stores 'Admin'. A plain = in SQLite tells upper from lower case, so the match
    // depends on the collation declared for the column.
    QCOMPARE(
        queryValue("SELECT count(*) FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = ?", {"ADMIN"})
            .toInt(),
        1);
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientCorpName) "
                    "VALUES ('Zhang', 'ACME Co')"));
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientCorpName = ?",
                        {"acme co"})
                 .toInt(),
             1);
    // LIKE ignores the case of ASCII letters by default, so '%HAN%' finds 'Zhang' by another rule
    // than the = comparisons above.
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientName LIKE ?",
                        {"%HAN%"})
                 .toInt(),
             1);
}

void TestSchema::historyDefaultsToNotPosted()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // FQianShou is left out of the insert on purpose: the text read back can only come from the
    // table itself.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostType, FPostPrintDate) VALUES (?, ?)",
                    {"DL号信封", "2026-12-15"}));
    QCOMPARE(queryValue("SELECT FQianShou FROM Qel_ZuziZozoSave").toString(),
             QString("信件未寄出"));
}

void TestSchema::seedRows()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoCommonSet WHERE FID = 1").toInt(), 1);
    QCOMPARE(queryValue("SELECT FLoginCode FROM Qel_ZuziZozoLoginUsers WHERE FID = 1 AND "
                        "FLoginName = 'Admin' AND FIsManager = 0 AND ifnull(FLoginPwd, '') = ''")
                 .toString(),
             QString("410064006D0069006E00"));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoLoginUsers"), 1);

    // Number, name, width and height in mm, in ascending number, because the loop below walks the
    // query's rows in step with this list.
    const QList<std::tuple<int, QString, double, double>> types{
        {1, "B6号信封", 176, 125}, {2, "C4号信封", 324, 229}, {3, "C5号信封", 229, 162},
        {4, "C6号信封", 162, 114}, {5, "DL号信封", 220, 110}, {6, "ZL号信封", 230, 120}};
    QSqlQuery q(Database::SharedConnection());
    // The inner join drops a type that is missing from either table, so q.next() in the loop would
    // then fail or the next type's number would not match.
    QVERIFY(q.exec("SELECT l.FPostID, l.FPostTemplateName, t.FBillWidth, t.FBillHeight, "
                   "t.FBillLeft, t.FBillTop, t.FBillFangXiang, t.FSetting1, t.FBackPic "
                   "FROM Qel_ZuziZozoList l JOIN Qel_ZuziZozoTypeList t ON t.FPostID = l.FPostID "
                   "ORDER BY l.FPostID"));
    for (const auto& [id, name, width, height] : types) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), id);
        QCOMPARE(q.value(1).toString(), name);
        QCOMPARE(q.value(2).toDouble(), width);
        QCOMPARE(q.value(3).toDouble(), height);
        QCOMPARE(q.value(4).toDouble(), 0.0);
        QCOMPARE(q.value(5).toDouble(), 0.0);
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toString(), QString("0 "));
        // FBackPic holds a file name relative to the Picture folder, and the file must really be
        // there.
        QVERIFY(QFile::exists(app.path() + "Picture/" + q.value(8).toString()));
    }
    // Six types and no more: a seventh row, or a type joined twice, is caught here or by the
    // numbers above.
    QVERIFY(!q.next());
    for (const char* empty : {"Qel_ZuziZozoClientList", "Qel_ZuziZozoNoIDList", "Qel_ZuziZozoSave"})
        QCOMPARE(Database::CountRows(empty), 0);
}

// Reads back all six seeded layouts. Every layout must hold each control exactly once, and a few
// positions are held to fixed values because they must fit what is printed on the envelope.
void TestSchema::seedLayoutsCoverEveryControl()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    const QStringList controls{"CmbClientName", "TxtClientName", "CmbClientAdd",   "ZuziZozoInput1",
                               "TxtSelfName",   "TxtChuBankAdd", "ZuziZozoInput2", "TxtQinJi",
                               "TxtShou",       "TxtClientAdd",  "CmbSelBank",     "Command4",
                               "TxtClientPhone"};
    for (int itemId = 1; itemId <= 6; ++itemId) {
        QSqlQuery q(Database::SharedConnection());
        // The join puts the envelope's width and height beside each item, so the position can be
        // checked against its own envelope.
        QVERIFY(
            q.prepare("SELECT e.FFieldName, e.FPrintOfX, e.FPrintOfY, e.FPrintOfJJ, "
                      "e.FFieldFontName, e.FPrintOfSize, e.FFieldCaption, t.FBillWidth, "
                      "t.FBillHeight, e.FNotPrint, e.FFieldLenSize "
                      "FROM Qel_ZuziZozoTypeListEntry e JOIN Qel_ZuziZozoTypeList t "
                      "ON t.FPostItemID = e.FPostItemID WHERE e.FPostItemID = ? ORDER BY e.FID"));
        q.addBindValue(itemId);
        QVERIFY(q.exec());
        QStringList names;
        while (q.next()) {
            const QString name = q.value(0).toString();
            names << name;
            const double x = q.value(1).toDouble(), y = q.value(2).toDouble();
            const double w = q.value(7).toDouble(), h = q.value(8).toDouble();
            QVERIFY(!q.value(6).toString().isEmpty());
            QCOMPARE(q.value(4).toString(), QString("宋体"));
            QVERIFY(q.value(5).toDouble() >= 1);
            // Checks only where the item starts. Whether its whole text fits is tested in
            // seedLayoutsKeepClearOfEachOtherAndTheMarks.
            QVERIFY2(x >= 0 && x < w && y >= 0 && y < h, qPrintable(name));
            // The recipient's code keeps nearly the same place on every size of envelope. With a
            // pitch of 8.8 mm, six digits starting at 16.5 mm have the last one starting at 16.5 +
            // 5 * 8.8 = 60.5 mm.
            if (name == "ZuziZozoInput1") {
                QVERIFY(qAbs(x - 16.5) <= 1.0);
                QVERIFY(qAbs(y - 15) <= 1.0);
                QVERIFY(qAbs(q.value(3).toDouble() - 8.8) <= 0.5);
                QCOMPARE(q.value(10).toInt(), 6);
            } else if (name == "CmbClientAdd") {
                // The same on all six types, whatever their size; the name follows 9 mm below the
                // address.
                QCOMPARE(QPointF(x, y), QPointF(20, 32));
            } else if (name == "CmbClientName") {
                QCOMPARE(QPointF(x, y), QPointF(20, 41));
            } else if (name == "TxtSelfName" || name == "TxtChuBankAdd") {
                QVERIFY(x > w / 2);
                // Leaves the bottom 20 mm free and another 8 mm above it for the text itself. On
                // the DL envelope, 110 mm high, the item may start at 82 mm at the lowest.
                QVERIFY(y <= h - 20 - 8);
            } else if (name == "ZuziZozoInput2") {
                // The lower right quarter: on the DL envelope beyond 110 mm across and 55 mm down.
                QVERIFY(x > w / 2 && y > h / 2);
            }
        }
        // Sorted copies are compared, so the order of the rows is free, while a missing, unknown
        // or repeated control fails.
        QStringList sorted = names, expected = controls;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
    }
}

void TestSchema::seedLayoutsKeepClearOfEachOtherAndTheMarks_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < StandardEnvelopes::all().size(); ++i)
        QTest::newRow(qPrintable(StandardEnvelopes::all()[i].code)) << i;
}

// Each printed text, wrapped to two lines where it may wrap (one em a line, as
// printed), stays out of the stamp box, the bottom 20 mm and every other item.
void TestSchema::seedLayoutsKeepClearOfEachOtherAndTheMarks()
{
    QFETCH(int, index);
    const StandardEnvelopes::Type& type = StandardEnvelopes::all()[index];
    const QRectF stamp = StandardEnvelopes::stampBox(type);
    // contains() below also catches text that runs over the left, top or right edge, not just into
    // the bottom zone.
    const QRectF allowed(0, 0, type.widthMm, type.heightMm - StandardEnvelopes::kBarCodeZoneMm);
    QList<std::pair<QString, QRectF>> areas;
    for (const StandardEnvelopes::Item& item : StandardEnvelopes::items(type)) {
        if (item.notPrint != "打印")
            continue;
        // Points to millimetres: a 12 pt font has an em of 12 * 25.4 / 72 = 4.23 mm.
        const double em = item.fontSize * 25.4 / 72;
        QRectF area;
        if (item.lenSize > 0) {
            // A code is printed digit by digit: the last one starts lenSize - 1 pitches after the
            // first and is half an em wide. Six digits at 8.8 mm in 19 pt (em 6.70 mm) take 5 *
            // 8.8 + 3.35 = 47.35 mm.
            area = QRectF(item.printX, item.printY, (item.lenSize - 1) * item.pitch + em / 2, em);
        } else {
            // These four are counted as one line high; any other text is given room for two. A new
            // item that must not wrap has to be named here, or it is measured too tall.
            const bool oneLine = item.fieldName == "TxtShou" || item.fieldName == "TxtClientName" ||
                                 item.fieldName == "TxtQinJi" || item.fieldName == "TxtClientPhone";
            // wrap counts characters of one em each, so wrap 10 in 12 pt is 42.3 mm wide.
            area = QRectF(item.printX, item.printY, item.wrap * em, (oneLine ? 1 : 2) * em);
        }
        QVERIFY2(allowed.contains(area), qPrintable(item.fieldName));
        // QRectF does not count a shared edge as an intersection, so items may touch the stamp box
        // or one another.
        QVERIFY2(!area.intersects(stamp), qPrintable(item.fieldName));
        // Compares with the items before this one only, which covers each pair once. The area is
        // added after the loop, since otherwise it would collide with itself.
        for (const auto& [other, otherArea] : areas)
            QVERIFY2(!area.intersects(otherArea), qPrintable(item.fieldName + " over " + other));
        areas.append({item.fieldName, area});
    }
    // Recipient digits about 5 mm tall (0.74 em), the sender block on the right.
    const auto items = StandardEnvelopes::items(type);
    // The tolerance of 0.3 mm on the digit height allows font sizes from about 18 to 20.3 pt.
    for (const auto& item : items)
        if (item.fieldName == "ZuziZozoInput1")
            QVERIFY(qAbs(item.fontSize * 25.4 / 72 * 0.74 - 5) < 0.3);
        else if (item.fieldName == "TxtSelfName")
            QVERIFY(item.printX > type.widthMm / 2);
}

// A database made before the phone item: it gains the item for every type, not
// printed, and what the operator calibrated stays.
void TestSchema::olderDatabaseGainsThePhoneUnprinted()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Brings the file back to the state before the phone item existed.
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoTypeListEntry WHERE FFieldName = 'TxtClientPhone'"));
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeListEntry SET FPrintOfX = 33.3 "
                    "WHERE FFieldName = 'CmbClientAdd'"));
    // A seventh type as an operator might have added it, with no items at all: it shows that the
    // upgrade goes by the types in the table, not by the six shipped ones.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoTypeList (FPostID, FPostItemID, FBillWidth, "
                    "FBillHeight, FBillLeft, FBillTop, FBillFangXiang) "
                    "VALUES (7, 7, 200, 100, 0, 0, 1)"));
    // The upgrade happens while opening, so the connection has to be closed first.
    Database::close();
    QVERIFY(app.openDatabase());
    for (int itemId = 1; itemId <= 7; ++itemId) {
        QCOMPARE(queryValue("SELECT FNotPrint FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = ? "
                            "AND FFieldName = 'TxtClientPhone'",
                            {itemId})
                     .toString(),
                 QString("不打印"));
    }
    // One for each shipped type. Had the upgrade written the seed layouts again, the position
    // would be back at 20 and the count lower.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry "
                        "WHERE FFieldName = 'CmbClientAdd' AND FPrintOfX = 33.3")
                 .toInt(),
             6);
    // Opening again adds nothing more.
    Database::close();
    QVERIFY(app.openDatabase());
    // One per type, seven in all; an upgrade that did not look for existing items would have
    // doubled them.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry "
                        "WHERE FFieldName = 'TxtClientPhone'")
                 .toInt(),
             7);
}

void TestSchema::olderTablesGainTheirAddedColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("keptColumn");
    // What a row written before the upgrade shows in the new column afterwards. The word "null"
    // stands for an SQL NULL.
    QTest::addColumn<QString>("olderRowReads");
    QTest::newRow("history phone") << "Qel_ZuziZozoSave"
                                   << "FClientPhone"
                                   << "FClientName"
                                   << "null";
    QTest::newRow("own type picture") << "Qel_ZuziZozoTypeList"
                                      << "FBackPicData"
                                      << "FBackPic"
                                      << "null";
    // An older item is not bold.
    QTest::newRow("bold item") << "Qel_ZuziZozoTypeListEntry"
                               << "FFieldFontBold"
                               << "FFieldName"
                               << "0";
}

void TestSchema::olderTablesGainTheirAddedColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, keptColumn);
    QFETCH(QString, olderRowReads);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Dropping the column turns the new file into an older one. Table and column names cannot be
    // bound as parameters, so they are set into the text.
    QVERIFY(execSql(QString("ALTER TABLE %1 DROP COLUMN %2").arg(table, column)));
    // Written while the column is missing, so what the row later shows there comes from the
    // upgrade alone.
    QVERIFY(execSql(QString("INSERT INTO %1 (%2) VALUES ('张三')").arg(table, keptColumn)));
    Database::close();
    QVERIFY(app.openDatabase());
    // Joins both values into one text, such as "张三|0", so the check covers the kept value and the
    // new one. COALESCE is needed because joining a NULL with || would make the whole result NULL.
    QCOMPARE(
        queryValue(QString("SELECT %1 || '|' || COALESCE(%2, 'null') FROM %3 WHERE %1 = '张三'")
                       .arg(keptColumn, column, table))
            .toString(),
        "张三|" + olderRowReads);
    // Last in the table, as in a new database; opening again adds nothing.
    Database::close();
    QVERIFY(app.openDatabase());
    // cid numbers the columns from 0, so the highest one is the last.
    QCOMPARE(queryValue(QString("SELECT name FROM pragma_table_info('%1') "
                                "ORDER BY cid DESC LIMIT 1")
                            .arg(table))
                 .toString(),
             column);
}

void TestSchema::countRows()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 0);
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostType) VALUES ('x'), ('y')"));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2);
    // Only the program's own tables are counted.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave; DROP TABLE Qel_ZuziZozoSave"), 0);
    // Still two rows: the text after the semicolon was not run.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2);
}

void TestSchema::existingFileIsNotOverwritten()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName) VALUES ('张三')"));
    Database::close();
    // The second opening finds the file already there. Had it been created anew, the client list
    // would be empty again.
    QVERIFY(app.openDatabase());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
}

void TestSchema::badFilesAreRefusedAndLeftUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    // SQLite itself accepts an empty file as a new, empty database, so this refusal has to come
    // from the program's own check.
    QTest::newRow("zero bytes") << QByteArray();
    // Only looks random: the formula gives the same bytes on every run (13, 151, ...), so a
    // failure can be repeated.
    QByteArray random(8192, 0);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << random;
    QTest::newRow("text file") << QByteArray("收信人,地址\nThis is not a database.\n");
}

void TestSchema::badFilesAreRefusedAndLeftUntouched()
{
    QFETCH(QByteArray, content);
    TestAppFolder app;
    // QFile creates the file but not its folder, and the program has not run yet to make it.
    QDir().mkpath(app.path() + "QelData");
    QFile f(app.databaseFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const QByteArray before = digest(app.databaseFile());

    // The database layer shows nothing itself: the reason goes to the caller.
    RecordingMessageBoxes boxes;
    QString error;
    QVERIFY(!Database::OpenDatabase(&error));
    // A refused file must not leave a half-open connection behind.
    QVERIFY(!Database::isOpen());
    QCOMPARE(boxes.shown.size(), 0);
    QVERIFY(error.contains("QelPostData.mdb"));
    QCOMPARE(digest(app.databaseFile()), before);
    QCOMPARE(QFileInfo(app.databaseFile()).size(), qint64(content.size()));
}

void TestSchema::rollbackJournal()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // In "delete" mode SQLite removes its journal at the end of each transaction. In write-ahead
    // mode a -wal file would appear beside the database, which the next check rules out.
    QCOMPARE(queryValue("PRAGMA journal_mode").toString(), QString("delete"));
    QVERIFY(!QFile::exists(app.databaseFile() + "-wal"));
}

// The class with Q_OBJECT stands in a source file, not a header, so its moc output has to be
// included here, after the class.
QTEST_MAIN(TestSchema)
#include "test_schema.moc"
