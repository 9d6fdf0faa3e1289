/*
 * Runs statements against a small in-memory SQLite table and checks the text that ends up in the
 * grid's cells. Cases go through GridQuery::showStatement into a GridModel, drive SqliteRowReader
 * and CellStore directly, or hand GridQuery::show a QSqlQuery that has already run. The table is
 * built anew before every test and data row, so fixed ids can be relied on: they run from 1 to 11
 * in the order of insertion, and 11 holds NULL.
 */
#include "2-db/Sql.h"
#include "3-components/CellStore.h"
#include "3-components/GridModel.h"
#include "3-components/GridQuery.h"
#include "3-components/SqliteRowReader.h"

#include <QAbstractItemModelTester>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The native reader must give every cell the text the QSqlQuery path gives.
class TestSqliteRowReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cellTexts_data();
    void cellTexts();
    void boundFilterText_data();
    void boundFilterText();
    void captionsAndManyRows();
    void failures_data();
    void failures();
    void failureMidwayReportsAnError();
    void showQueryContinuesFromTheQuery();

private:
    // Held from init() to cleanup(), which has to let go of it before the connection can be
    // removed.
    QSqlDatabase m_db;
};

namespace {
const QString kConnection = QStringLiteral("reader");

// The reference text of the row q stands on, so q must already be on one. NULL becomes a null
// QString here explicitly, whatever a null variant of the column's type would convert to.
QStringList oldPathRow(QSqlQuery& q)
{
    QStringList texts;
    for (int i = 0; i < q.record().count(); ++i)
        texts << (q.value(i).isNull() ? QString() : q.value(i).toString());
    return texts;
}
} // namespace

// QtTest calls this before each test function and each data row. A :memory: database lives only as
// long as its connection, so tables made in one test are gone in the next.
void TestSqliteRowReader::init()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    QVERIFY(q.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    // Near pairs tell an escaped wildcard from a live one: 100% beside 1000, a_b beside ab. The
    // primary key numbers the rows in list order, so O'Brien is 1, the empty name 9 and the name
    // in double quotes 10.
    const QStringList names{"O'Brien",  "100%",   "1000", "a_b", "ab",
                            "C:\\temp", "𠀀字𠀁", "张三", "",    "\"引号\""};
    for (const QString& n : names)
        QVERIFY(Sql::exec(q, "INSERT INTO t (name) VALUES (?)", {n}));
    QVERIFY(q.exec("INSERT INTO t (name) VALUES (NULL)"));
}

void TestSqliteRowReader::cleanup()
{
    // The member is a handle on the connection. Qt warns that a connection is still in use if it
    // is removed while such a handle exists, so this one is emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

void TestSqliteRowReader::cellTexts_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << "NULL" << QVariantList{} << "";
    QTest::newRow("bound null") << "?" << QVariantList{QVariant(QMetaType::fromType<QString>())}
                                << "";
    QTest::newRow("empty text") << "''" << QVariantList{} << "";
    QTest::newRow("integer") << "-42" << QVariantList{} << "-42";
    QTest::newRow("large integer")
        << "9223372036854775807" << QVariantList{} << "9223372036854775807";
    QTest::newRow("bound int") << "?" << QVariantList{7} << "7";
    QTest::newRow("bound bool") << "?" << QVariantList{true} << "1";
    QTest::newRow("real") << "2.5" << QVariantList{} << "2.5";
    QTest::newRow("whole real") << "1.0" << QVariantList{} << "1";
    // This sum needs 17 significant digits to read back as the same double; cut to 15 it would be
    // 0.3.
    QTest::newRow("tenth") << "0.1 + 0.2" << QVariantList{} << "0.30000000000000004";
    QTest::newRow("big real") << "1e20" << QVariantList{} << "1e+20";
    QTest::newRow("bound double") << "?" << QVariantList{-0.125} << "-0.125";
    QTest::newRow("quotes") << "?" << QVariantList{QString("It's \"quoted\"")} << "It's \"quoted\"";
    QTest::newRow("non-BMP") << "?" << QVariantList{QString("𠀀字𠀁")} << "𠀀字𠀁";
    // Three characters with a 0 in the middle: a text measured up to its first 0 would come out as
    // "a".
    QTest::newRow("embedded NUL") << "?" << QVariantList{QString(QString("a") + QChar(0) + "b")}
                                  << QString("a") + QChar(0) + "b";
    QTest::newRow("utf-8 blob") << "X'E4B8AD'" << QVariantList{} << "中";
    QTest::newRow("bound date") << "?" << QVariantList{QDate(2024, 3, 5)} << "2024-03-05";
}

// Checks the expected text against QSqlQuery first, then against the grid, so a wrong expectation
// fails before the reader is blamed. QCOMPARE holds a null and an empty QString equal, so the NULL
// rows do not tell those two apart.
void TestSqliteRowReader::cellTexts()
{
    QFETCH(QString, expression);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);
    const QString sql = "SELECT " + expression + " AS 值";

    QSqlQuery q(m_db);
    QVERIFY(Sql::exec(q, sql, values));
    QVERIFY(q.next());
    QCOMPARE(oldPathRow(q), QStringList{expected});

    GridModel model;
    QString error;
    QVERIFY2(GridQuery::showStatement(model, m_db, sql, values, &error), qPrintable(error));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cellText(0, 0), expected);
}

void TestSqliteRowReader::boundFilterText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("quote") << "'" << QStringList{"O'Brien"};
    QTest::newRow("percent is a character") << "%" << QStringList{"100%"};
    QTest::newRow("underscore is a character") << "_" << QStringList{"a_b"};
    QTest::newRow("backslash") << "\\t" << QStringList{"C:\\temp"};
    QTest::newRow("double quotes") << "\"" << QStringList{"\"引号\""};
    QTest::newRow("non-BMP") << "𠀁" << QStringList{"𠀀字𠀁"};
    QTest::newRow("chinese") << "张" << QStringList{"张三"};
    QTest::newRow("statement text") << "') OR 1=1 --" << QStringList{};
}

// The text reaches SQLite only as a bound value, made into a pattern by Sql::containsPattern. Its
// escapes work only together with the ESCAPE clause, which names a single backslash once C++ has
// read the literal. With "%" live, every name but NULL would match instead of just 100%.
void TestSqliteRowReader::boundFilterText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    GridModel model;
    QString error;
    QVERIFY2(
        GridQuery::showStatement(model, m_db,
                                 "SELECT name AS 姓名, id FROM t WHERE name LIKE ? ESCAPE '\\' "
                                 "ORDER BY id",
                                 {Sql::containsPattern(text)}, &error),
        qPrintable(error));
    QStringList found;
    for (int r = 0; r < model.rowCount(); ++r)
        found << model.cellText(r, 0);
    QCOMPARE(found, names);
}

void TestSqliteRowReader::captionsAndManyRows()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec("CREATE TABLE big (a TEXT, b INTEGER)"));
    // One transaction around the 5000 inserts spares a commit for each.
    m_db.transaction();
    for (int i = 0; i < 5000; ++i)
        QVERIFY(Sql::exec(q, "INSERT INTO big VALUES (?, ?)",
                          {QString(QString("第%1行").arg(i) + QString(i % 50, QChar(u'字'))), i}));
    m_db.commit();

    SqliteRowReader reader(m_db);
    QString error;
    // Preparing comes before columnNames() and readAll(). An expression without AS takes its own
    // text as caption, here "b * 2".
    QVERIFY(reader.prepare("SELECT a AS 收信人地址, b AS \"编号\", b * 2 FROM big WHERE b >= ?",
                           {10}, &error));
    QCOMPARE(reader.columnNames(), QStringList({"收信人地址", "编号", "b * 2"}));
    CellStore cells;
    // The store is set to the statement's three columns before the reader fills it.
    cells.restart(3);
    QVERIFY(reader.readAll(cells, &error));
    QCOMPARE(cells.rowCount(), 4990);
    // The filter drops b from 0 to 9, so 4990 rows remain and row r holds i = r + 10. Row 2500 is
    // i = 2510 with 10 repeated characters, the last row i = 4999 with 49; the varying lengths
    // would show a text cut or shifted into its neighbour.
    for (int r : {0, 1, 2500, 4989}) {
        const int i = r + 10;
        QCOMPARE(cells.text(r, 0).toString(),
                 QString("第%1行").arg(i) + QString(i % 50, QChar(u'字')));
        QCOMPARE(cells.text(r, 1).toString(), QString::number(i));
        QCOMPARE(cells.text(r, 2).toString(), QString::number(i * 2));
    }
}

void TestSqliteRowReader::failures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("syntax") << "SELEC name FROM t" << QVariantList{};
    QTest::newRow("no such column") << "SELECT nosuch FROM t" << QVariantList{};
    QTest::newRow("too few values") << "SELECT name FROM t WHERE id = ?" << QVariantList{};
    QTest::newRow("too many values") << "SELECT name FROM t" << QVariantList{1};
    QTest::newRow("nothing to run") << "  " << QVariantList{};
}

// Each statement fails before it yields a row, and the grid must then be left as it was, hidden
// column included. The model tester watches the model's signals throughout.
void TestSqliteRowReader::failures()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QString error;
    QVERIFY(GridQuery::showStatement(
        model, m_db, "SELECT name AS 姓名 FROM t WHERE id <= 2 ORDER BY id", {}, &error));
    model.setHidden(0, true);
    // The spy starts after the first statement has been shown, so it counts only resets caused by
    // the failing one.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QVERIFY(!GridQuery::showStatement(model, m_db, sql, values, &error));
    QVERIFY(!error.trimmed().isEmpty());
    // What was shown stays shown.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(model.captions(), QStringList{"姓名"});
    QCOMPARE(model.cellTexts(1), QStringList{"100%"});
    QVERIFY(model.isHidden(0));
}

// Unlike a statement that cannot start, one that fails while reading leaves the rows read so far
// in the model: ids 1 and 2. For id 3 the sum is the smallest 64-bit integer, whose absolute value
// does not fit, and SQLite raises an error.
void TestSqliteRowReader::failureMidwayReportsAnError()
{
    // Row 3 overflows while the rows are being read.
    GridModel model;
    QString error;
    QVERIFY(!GridQuery::showStatement(
        model, m_db,
        "SELECT CASE WHEN id < 3 THEN id ELSE abs(-9223372036854775807 - 1 + id - 3) END FROM t",
        {}, &error));
    QVERIFY2(error.contains("overflow"), qPrintable(error));
    QCOMPARE(model.rowCount(), 2);
    // The connection is usable afterwards.
    QVERIFY(GridQuery::showStatement(model, m_db, "SELECT count(*) AS 数量 FROM t", {}, &error));
    QCOMPARE(model.cellText(0, 0), QString("11"));
}

void TestSqliteRowReader::showQueryContinuesFromTheQuery()
{
    // Forward-only (as the lists run theirs) and scrollable queries alike,
    // including a query already moved onto its first row by the caller.
    for (const bool forwardOnly : {true, false}) {
        // A query already moved has used up id 9, so the grid starts at id 10 and shows two rows
        // instead of three.
        for (const bool moved : {false, true}) {
            QSqlQuery q(m_db);
            q.setForwardOnly(forwardOnly);
            QVERIFY(Sql::exec(q, "SELECT name AS 姓名, id AS 编号 FROM t WHERE id > ? ORDER BY id",
                              {8}));
            if (moved)
                QVERIFY(q.next());
            GridModel model;
            GridQuery::show(model, q);
            QCOMPARE(model.captions(), QStringList({"姓名", "编号"}));
            // Like a loop of next(): the rows after the one the query is on.
            QStringList expected{"9", "10", "11"};
            if (moved)
                expected.removeFirst();
            QCOMPARE(model.rowCount(), int(expected.size()));
            for (int r = 0; r < model.rowCount(); ++r)
                QCOMPARE(model.cellText(r, 1), expected.at(r));
            // Id 10 is the second row of the full result and the first once the query has been
            // moved past id 9.
            QCOMPARE(model.cellText(moved ? 0 : 1, 0), QString("\"引号\""));
            QCOMPARE(model.cellText(model.rowCount() - 1, 0), QString()); // NULL
            QVERIFY(!q.next());                                           // nothing more to read
        }
    }
}

QTEST_MAIN(TestSqliteRowReader)
#include "test_sqlite_row_reader.moc"
