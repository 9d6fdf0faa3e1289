/*
 * Feeds address lists to the recipient import and compares what then stands in the address book.
 * Most tests hand CSV bytes to the parser, the heading match and the import in turn; others go
 * through the import window, with files written by the test, by LibreOffice or by the program's
 * own export. The result is read back from the table as one line of text per recipient, in FID
 * order, so a comparison covers content, codes and order at once. Each test function and each data
 * row starts on a database of its own.
 */
#include "2-db/Database.h"
#include "3-components/CsvText.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientImport.h"
#include "6-addressbook/RecipientInsertBatch.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-addressbook/ui/FrmImportRecipients.h"
#include "support/ContainsIndexRows.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Field = RecipientImport::Field;

// The address book as "name|organisation|address|phone|code|form of address|number".
// The mnemonic codes must be those of the name and organisation: a row whose
// codes differ shows "codes?" at its end.
QStringList addressBook()
{
    QStringList rows;
    QSqlQuery q(Database::SharedConnection());
    q.exec("SELECT FClientName, FClientCorpName, FClientAdd, FClientPhone, FClientYouBian, "
           "FClientChengHu, FClientID, FClientNameZJF, FClientCorpZJF "
           "FROM Qel_ZuziZozoClientList ORDER BY FID");
    while (q.next()) {
        QStringList fields;
        // The first seven columns are shown; columns 7 and 8 are the codes, which are only
        // checked.
        for (int i = 0; i < 7; ++i)
            fields << q.value(i).toString();
        if (q.value(7).toString() != GetPYCode(q.value(0).toString()) ||
            q.value(8).toString() != GetPYCode(q.value(1).toString()))
            fields << "codes?";
        rows << fields.join('|');
    }
    return rows;
}

// Takes the path the window takes, without the window: detect the encoding, parse, match the
// headings of the first row, import. Duplicates are skipped unless the caller says otherwise.
RecipientImport::Result
importBytes(const QByteArray& bytes,
            RecipientImport::Duplicates duplicates = RecipientImport::Duplicates::Skip)
{
    const CsvText::Table t = CsvText::parse(bytes, CsvText::detect(bytes));
    RecipientImport::Result result;
    QString error;
    // value(0) gives an empty row where rows[0] would fail on a file without any rows.
    if (!RecipientImport::run(t.rows, t.lines, RecipientImport::matchHeadings(t.rows.value(0)),
                              duplicates, &result, &error))
        qWarning() << error;
    return result;
}
} // namespace

class TestRecipientImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void gbkCsvAsExcelWritesIt();
    void utf8CsvWithMarkQuotesCommasAndLineBreaks();
    void headingsMatch_data();
    void headingsMatch();
    void badRowsAreListedAndNothingOfThemStored();
    void duplicatesSkippedOrUpdated();
    void duplicatesWithinALongFile_data();
    void duplicatesWithinALongFile();
    void searchesFindWhatAnImportWrote();
    void windowShowsEncodingMappingAndRefusals();
    void workbookMadeByLibreOffice_data();
    void workbookMadeByLibreOffice();
    void exportImportsBackUnchanged_data();
    void exportImportsBackUnchanged();

private:
    // Owns the folder and with it the database file; init makes a new one before each test and
    // data row.
    std::unique_ptr<TestAppFolder> m_app;
};

// When the check here fails, Qt Test does not run the test function, so no test works on a
// database that did not open.
void TestRecipientImport::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
}

void TestRecipientImport::cleanup()
{
    m_app.reset();
}

void TestRecipientImport::gbkCsvAsExcelWritesIt()
{
    // Excel on Chinese Windows: code page 936, no mark, CRLF, quotes only
    // where a field needs them.
    const QString text =
        QStringLiteral("姓名,称呼,单位,地址,电话,邮编\r\n"
                       "张三,先生,鹭岛文具厂,厦门市思明区湖滨南路1号,0592-1234567,361000\r\n"
                       "李四,女士,\"北京大学, 图书馆\",北京市海淀区颐和园路5号,,100871\r\n");
    // GB18030 extends GBK, so these characters get the same bytes as in code page 936.
    QStringEncoder gbk("GB18030");
    const QByteArray bytes = gbk.encode(text);
    QCOMPARE(CsvText::detect(bytes), CsvText::Encoding::Gb18030);
    const RecipientImport::Result r = importBytes(bytes);
    QCOMPARE(r.imported, 2);
    QVERIFY(r.refused.isEmpty());
    // The comma inside the quotes stays in the organisation, and the missing phone of 李四 leaves an
    // empty field and does not move the postal code forward.
    QCOMPARE(addressBook(),
             (QStringList{"张三|鹭岛文具厂|厦门市思明区湖滨南路1号|0592-1234567|361000|先生|",
                          "李四|北京大学, 图书馆|北京市海淀区颐和园路5号||100871|女士|"}));
    // Read as UTF-8 the same bytes are no Chinese at all: the choice matters.
    QVERIFY(!CsvText::parse(bytes, CsvText::Encoding::Utf8).rows[1][0].contains("张三"));
}

void TestRecipientImport::utf8CsvWithMarkQuotesCommasAndLineBreaks()
{
    // The first row of data carries both hard cases of quoting: doubled quotes, which stand for
    // one quote each, and a line break inside the address.
    const QByteArray bytes =
        "\xEF\xBB\xBF"
        "收信人姓名,收信人单位名称,收信人地址,邮政编码\n"
        "王五,\"上海\"\"复旦\"\"出版社\",\"上海市杨浦区\n国权路579号\",200433\n"
        "\"赵六\",\"A, B 公司\",\"广州市, 天河区\",510000\n";
    QCOMPARE(CsvText::detect(bytes), CsvText::Encoding::Utf8);
    const CsvText::Table t = CsvText::parse(bytes, CsvText::Encoding::Utf8);
    // The text has four lines but three rows. 赵六 stands on the fourth line and is numbered 3,
    // because the break in the address of 王五 does not start a row.
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.rows[0][0], QStringLiteral("收信人姓名")); // no mark left on the heading
    // The row numbers a spreadsheet shows: the quoted line break stays in its row.
    QCOMPARE(t.lines, (QList<int>{1, 2, 3}));
    const RecipientImport::Result r = importBytes(bytes);
    QCOMPARE(r.imported, 2);
    QCOMPARE(addressBook(),
             (QStringList{"王五|上海\"复旦\"出版社|上海市杨浦区\n国权路579号||200433||",
                          "赵六|A, B 公司|广州市, 天河区||510000||"}));
}

void TestRecipientImport::headingsMatch_data()
{
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<Field>>("fields");
    // 备注 matches no field and becomes Skip, so an unknown column is left out without stopping the
    // import.
    QTest::newRow("short names") << QStringList{"姓名", "称呼", "单位", "地址",
                                                "电话", "邮编", "备注"}
                                 << QList<Field>{Field::Name,         Field::FormOfAddress,
                                                 Field::Organisation, Field::Address,
                                                 Field::Phone,        Field::PostalCode,
                                                 Field::Skip};
    // The two code columns are skipped: the import works the codes out from name and organisation,
    // so codes in a file cannot disagree with them.
    QTest::newRow("the program's export")
        << QStringList{"收信人编号", "收信人姓名",     "收信人助记码",
                       "收信人称呼", "收信人单位名称", "收信人单位助记码",
                       "收信人地址", "联系电话",       "邮政编码"}
        << QList<Field>{Field::ClientId,      Field::Name,         Field::Skip,
                        Field::FormOfAddress, Field::Organisation, Field::Skip,
                        Field::Address,       Field::Phone,        Field::PostalCode};
    // Spaces around a heading do not count. The second column also means the address, but a field
    // is taken from one column, so it becomes Skip.
    QTest::newRow("a field twice: its first column")
        << QStringList{" 地址 ", "收信人地址"} << QList<Field>{Field::Address, Field::Skip};
}

void TestRecipientImport::headingsMatch()
{
    QFETCH(QStringList, headings);
    QFETCH(QList<Field>, fields);
    QCOMPARE(RecipientImport::matchHeadings(headings), fields);
}

void TestRecipientImport::badRowsAreListedAndNothingOfThemStored()
{
    const QByteArray bytes = "姓名,地址,邮编\n"
                             "甲,厦门,361000\n"
                             ",厦门,361000\n"
                             "丙,,361000\n"
                             "丁,厦门,36100A\n"
                             "戊,厦门,3610001\n"
                             "\"己\n(两行)\",厦门,\n";
    const RecipientImport::Result r = importBytes(bytes);
    QCOMPARE(r.imported, 1);
    QList<int> lines;
    QStringList reasons;
    // Lines and reasons are gathered apart so that a failed comparison shows which of the two is
    // wrong.
    for (const auto& refusal : r.refused) {
        lines << refusal.line;
        reasons << refusal.reason;
    }
    // A line break belongs in an address only.
    QCOMPARE(lines, (QList<int>{3, 4, 5, 6, 7}));
    QCOMPARE(reasons,
             (QStringList{"请填写收信人姓名！", "请填写收信人地址！", "邮编只能以数字组成！",
                          "邮编不能超出六位数字，请检查核对后重新输入！",
                          "收信人姓名含有控制字符（U+000A）"}));
    // The rows around the bad ones are still imported: a refusal does not undo the good row before
    // it.
    QCOMPARE(addressBook().size(), 1);
}

void TestRecipientImport::duplicatesSkippedOrUpdated()
{
    importBytes("姓名,单位,地址\nZhang San,Acme,厦门\n");
    // Same name and organisation in another case: the same recipient.
    const QByteArray again = "姓名,单位,地址,邮编\nzhang san,ACME,福州,350000\n李四,Acme,厦门,\n";
    RecipientImport::Result r = importBytes(again);
    QCOMPARE(r.skipped, 1);
    QCOMPARE(r.imported, 1);
    // Skipping leaves the stored row wholly as it was, its spelling and address included.
    QCOMPARE(addressBook().first(), QStringLiteral("Zhang San|Acme|厦门||||"));
    // The same file again: 李四 was added by the run before, so both rows now meet a stored
    // recipient and none is new.
    r = importBytes(again, RecipientImport::Duplicates::Update);
    QCOMPARE(r.updated, 2);
    QCOMPARE(r.imported, 0);
    // Updating takes over the new spelling as well, and the row keeps its place, so it is
    // rewritten under its old FID and not deleted and added again.
    QCOMPARE(addressBook(), (QStringList{"zhang san|ACME|福州||350000||", "李四|Acme|厦门||||"}));

    // Without an organisation: the same recipient as one stored without it.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES "
                    "('王五', '旧址')"));
    // The second row has the same name with an organisation, which makes it another recipient: one
    // row is updated and one imported.
    r = importBytes("姓名,单位,地址\n王五,,新址\n王五,乙公司,别址\n",
                    RecipientImport::Duplicates::Update);
    QCOMPARE(r.updated, 1);
    QCOMPARE(r.imported, 1);
    QCOMPARE(queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FClientName = '王五' "
                        "AND coalesce(FClientCorpName, '') = ''")
                 .toString(),
             QString("新址"));
}

// A long file is written many rows to a statement: a row the same as one
// before it is still found, whether that one is written yet or not, and the
// book keeps the file's order.
namespace {
// The row has to lie within the 450 of the file: with n rows to a statement this is 30 + 4n, which
// stays below 450 up to n = 104. With more, the last duplicate would be missing and the counts
// would be off.
const int kLater = 10 + 4 * RecipientInsertBatch::kRowsPerStatement + 20;
} // namespace

void TestRecipientImport::duplicatesWithinALongFile_data()
{
    QTest::addColumn<RecipientImport::Duplicates>("duplicates");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("updated");
    QTest::addColumn<int>("zhangSanFrom"); // the row whose address is kept
    // 450 rows less the two repeats make 448 imported either way. Skipping keeps the address of
    // row 10; updating ends with that of the last repeat.
    QTest::newRow("skip") << RecipientImport::Duplicates::Skip << 448 << 2 << 0 << 10;
    QTest::newRow("update") << RecipientImport::Duplicates::Update << 448 << 0 << 2 << kLater;
}

void TestRecipientImport::duplicatesWithinALongFile()
{
    QFETCH(RecipientImport::Duplicates, duplicates);
    QFETCH(int, zhangSanFrom);
    // The first Zhang San, one waiting in the same statement, and one after
    // that statement was written.
    const int first = 10;
    const int sameStatement = first + RecipientInsertBatch::kRowsPerStatement / 2;
    QByteArray csv = "姓名,单位,地址\n";
    QStringList expected;
    for (int i = 0; i < 450; ++i) {
        const bool again = i == sameStatement || i == kLater;
        const QString name = i == first ? "Zhang San"
                             : again    ? "zhang san"
                                        : QString("人%1").arg(i);
        const QString organisation = i == first ? "Acme" : again ? "ACME" : "单位";
        // The form of arg with two texts fills %1 and %2 in one go and leaves %3 for the row
        // number.
        csv += QString("%1,%2,地址%3\n").arg(name, organisation).arg(i).toUtf8();
        // The repeats add no recipient of their own, so they are left out of the expected book and
        // the rows after them move up.
        if (!again)
            expected << QString("%1|%2|地址%3||||").arg(name, organisation).arg(i);
    }
    const bool skip = duplicates == RecipientImport::Duplicates::Skip;
    // No repeat comes before row 10, so its place in the expected list is still 10. After an
    // update it carries the spelling and the address of the last repeat.
    expected[first] = QString("%1|%2|地址%3||||")
                          .arg(skip ? "Zhang San" : "zhang san", skip ? "Acme" : "ACME")
                          .arg(zhangSanFrom);
    const RecipientImport::Result r = importBytes(csv, duplicates);
    // QTEST compares with the data column of that name, so these three need no QFETCH.
    QTEST(r.imported, "imported");
    QTEST(r.skipped, "skipped");
    QTEST(r.updated, "updated");
    QCOMPARE(addressBook(), expected);
    // The contains-index holds every row as it was written last, and keeps
    // following the writes after the import.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientText (Qel_ZuziZozoClientText, rank) VALUES "
                    "('integrity-check', 1)"));
    QCOMPARE(containsIndexRows(QString("地址%1").arg(kLater)).size(), skip ? 0 : 1);
    // One hit in both cases: the search ignores case, and an update must not leave the entry of
    // the old text behind.
    QCOMPARE(containsIndexRows("zhang san").size(), 1);
    // Written by plain SQL, past the import, so the index has to follow the table without help
    // from the import's code.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName) VALUES ('后来的人')"));
    QCOMPARE(containsIndexRows("后来的人").size(), 1);
}

// The columns the searches hold take the imported and updated rows.
void TestRecipientImport::searchesFindWhatAnImportWrote()
{
    importBytes("姓名,单位,地址\n张三,甲公司,厦门\n");
    QList<int> before;
    QString error;
    // This search comes before the second import so that the column is already held in memory;
    // otherwise the later ones would read it afresh and show nothing about keeping it up to date.
    QVERIFY2(RecipientTextIndex::find("FClientAdd", "厦门", &before, &error), qPrintable(error));
    QCOMPARE(before.size(), 1);
    importBytes("姓名,单位,地址\n张三,甲公司,福州\n李四,乙公司,厦门\n",
                RecipientImport::Duplicates::Update);
    QList<int> after;
    QVERIFY(RecipientTextIndex::find("FClientAdd", "厦门", &after, &error));
    QCOMPARE(after.size(), 1);
    QVERIFY(after != before);
    QVERIFY(RecipientTextIndex::find("FClientAdd", "福州", &after, &error));
    // The FID found under the new address is the one found before under the old, so 张三 was updated
    // in place.
    QCOMPARE(after, before);
}

void TestRecipientImport::windowShowsEncodingMappingAndRefusals()
{
    RecordingMessageBoxes boxes;
    QTemporaryDir dir;
    const QString path = dir.filePath("通讯录.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QStringEncoder gbk("GB18030");
    file.write(gbk.encode(QStringLiteral("姓名,备注,单位地址,邮编\r\n张三,老同学,厦门市,361000\r\n"
                                         "李四,,福州市,35000X\r\n")));
    // Closing writes out what QFile still holds in its buffer; the window reads the file by its
    // path.
    file.close();

    FrmImportRecipients w;
    QVERIFY(w.openFile(path));
    auto* encoding = w.findChild<QComboBox*>("CmbEncoding");
    QCOMPARE(encoding->currentText(), QStringLiteral("GB18030（GBK）"));
    auto* preview = w.findChild<QTableWidget*>("GridPreview");
    QCOMPARE(preview->rowCount(), 2);
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("张三"));
    // Read as UTF-8 the preview shows what went wrong; switching back mends it.
    encoding->setCurrentIndex(0);
    // QComboBox sends activated when a user chooses, not on setCurrentIndex, so the test sends it
    // itself.
    Q_EMIT encoding->activated(0);
    QVERIFY(preview->item(0, 0)->text() != QStringLiteral("张三"));
    encoding->setCurrentIndex(1);
    Q_EMIT encoding->activated(1);
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("张三"));

    // "单位地址" is no heading the program knows: the operator names it.
    auto* third = w.findChild<QComboBox*>("CmbColumn3");
    QCOMPARE(third->currentText(), QStringLiteral("（不导入）"));
    w.findChild<QPushButton*>("CmdImport")->click();
    QCOMPARE(boxes.last().text, QStringLiteral("请指定哪一列是收信人姓名、哪一列是地址！"));
    // Set without activated, so the import has to read the box as it stands when the button is
    // pressed.
    third->setCurrentIndex(third->findText("地址"));
    w.findChild<QPushButton*>("CmdImport")->click();
    QCOMPARE(boxes.last().text,
             QStringLiteral("导入 1 位收信人，更新 0 位，跳过重复的 0 位，有误未导入 1 行。\n"
                            "第 3 行：邮编只能以数字组成！"));
    QCOMPARE(addressBook(), QStringList{"张三||厦门市||361000||"});
}

namespace {
// The two CSV files an office is likely to have, as the programs that write
// them write them, and the address book each must give.
const QString kGbkCsv =
    QStringLiteral("姓名,称呼,单位,地址,电话,邮编\r\n"
                   "张三,先生,鹭岛文具厂,厦门市思明区湖滨南路1号,13912345678,361000\r\n"
                   "李四,女士,\"北京大学, 图书馆\",北京市海淀区颐和园路5号,,100871\r\n");
const QStringList kGbkBook{"张三|鹭岛文具厂|厦门市思明区湖滨南路1号|13912345678|361000|先生|",
                           "李四|北京大学, 图书馆|北京市海淀区颐和园路5号||100871|女士|"};
// The address holds a line break and the organisations hold quotes and a comma, all of which must
// survive the way through a workbook.
const QByteArray kUtf8Csv =
    "\xEF\xBB\xBF"
    "收信人姓名,称呼,收信人单位名称,收信人地址,联系电话,邮政编码\r\n"
    "王五,先生,\"上海\"\"复旦\"\"出版社\",\"上海市杨浦区\n国权路579号\",021-65642222,"
    "200433\r\n"
    "赵六,,\"A, B 公司\",\"广州市, 天河区\",,510000\r\n";
const QStringList kUtf8Book{
    "王五|上海\"复旦\"出版社|上海市杨浦区\n国权路579号|021-65642222|200433|先生|",
    "赵六|A, B 公司|广州市, 天河区||510000||"};

// Converts a CSV file with LibreOffice as an office would open it in a
// spreadsheet and save it again: numbers (postal codes, telephones) become
// numbers. charset is LibreOffice's number for the file's encoding.
QString convertWithLibreOffice(const QString& csvPath, int charset, const QString& format,
                               const QTemporaryDir& dir)
{
    QProcess lo;
    // A profile of its own keeps the run apart from the user's settings and from a LibreOffice
    // already open. In the filter options 44 and 34 are the character codes of the comma and the
    // double quote.
    lo.start(QStandardPaths::findExecutable("soffice"),
             {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
              QStringLiteral("--infilter=Text - txt - csv (StarCalc):44,34,%1,1,,0,false,true")
                  .arg(charset),
              "--convert-to", format, "--outdir", dir.path(), csvPath});
    // The limit is five minutes, as a first start also has to set up the new profile.
    if (!lo.waitForFinished(300000) || lo.exitCode() != 0)
        return QString();
    // The output keeps the name of the input with the new ending: 通讯录.csv becomes 通讯录.xlsx.
    const QString out = dir.filePath(QFileInfo(csvPath).completeBaseName() + "." + format);
    return QFile::exists(out) ? out : QString();
}

// Imports a file through the window, as the operator does, and returns its report.
QString importThroughWindow(const QString& path, const RecordingMessageBoxes& boxes)
{
    FrmImportRecipients w;
    if (!w.openFile(path))
        return boxes.shown.isEmpty() ? QString() : boxes.last().text;
    w.findChild<QPushButton*>("CmdImport")->click();
    return boxes.shown.isEmpty() ? QString() : boxes.last().text;
}
} // namespace

void TestRecipientImport::workbookMadeByLibreOffice_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("charset"); // LibreOffice: 61 = code page 936 (GBK), 76 = UTF-8
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("book");
    QStringEncoder gbk("GB18030");
    const QByteArray gbkBytes = gbk.encode(kGbkCsv);
    QTest::newRow("GBK CSV as .xls") << gbkBytes << 61 << "xls" << kGbkBook;
    QTest::newRow("GBK CSV as .xlsx") << gbkBytes << 61 << "xlsx" << kGbkBook;
    QTest::newRow("UTF-8 CSV as .xls") << kUtf8Csv << 76 << "xls" << kUtf8Book;
    QTest::newRow("UTF-8 CSV as .xlsx") << kUtf8Csv << 76 << "xlsx" << kUtf8Book;
}

void TestRecipientImport::workbookMadeByLibreOffice()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, charset);
    QFETCH(QString, format);
    QFETCH(QStringList, book);
    // The search for soffice is repeated here so that a machine without it skips the test and does
    // not report a failed conversion.
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: scripts/install-deps.sh --test installs "
              "libreoffice-calc-nogui");
    QTemporaryDir dir;
    QFile file(dir.filePath("通讯录.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    const QString sheet = convertWithLibreOffice(file.fileName(), charset, format, dir);
    QVERIFY2(!sheet.isEmpty(), "LibreOffice did not convert the file");

    RecordingMessageBoxes boxes;
    // The postal codes and the mobile number may reach the workbook as numbers and must come back
    // as plain digits: 13912345678, without an exponent or decimals.
    QCOMPARE(importThroughWindow(sheet, boxes),
             QStringLiteral("导入 2 位收信人，更新 0 位，跳过重复的 0 位，有误未导入 0 行。"));
    QCOMPARE(addressBook(), book);
    // The CSV itself gives the very same address book.
    execSql("DELETE FROM Qel_ZuziZozoClientList");
    importBytes(csv);
    QCOMPARE(addressBook(), book);
}

void TestRecipientImport::exportImportsBackUnchanged_data()
{
    QTest::addColumn<QString>("fileName");
    // The ending is the only difference between the rows.
    QTest::newRow(".xlsx") << "收信人.xlsx";
    QTest::newRow(".xls") << "收信人.xls";
}

void TestRecipientImport::exportImportsBackUnchanged()
{
    QFETCH(QString, fileName);
    // Turns seven fields into the nine values of the statement by working out both codes, since
    // addressBook marks a row whose codes do not fit.
    const auto add = [](const QVariantList& fields) {
        execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientNameZJF, "
                "FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, FClientYouBian, "
                "FClientChengHu, FClientID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {fields[0], GetPYCode(fields[0].toString()), fields[1],
                 GetPYCode(fields[1].toString()), fields[2], fields[3], fields[4], fields[5],
                 fields[6]});
    };
    // The values are ones a workbook or an SQL text could spoil: an apostrophe, a line break,
    // quotes, the wildcards % and _, and the number 007, which would lose its zeros if taken for a
    // number.
    add({"张三", "鹭岛'文具厂", "厦门市思明区\n湖滨南路1号", "13912345678", "361000", "先生",
         "A-01"});
    add({"李四", "50%_公司, 北京", "北京市海淀区\"颐和园路\"5号", "010-62751234", "100871", "女士",
         "007"});
    // Name and address alone, the least the import accepts.
    add({"Wang Wu", "", "上海市", "", "", "", ""});
    const QStringList before = addressBook();

    RecordingMessageBoxes boxes;
    ScriptedFileDialogs files;
    const QString path = m_app->path() + fileName;
    // The answer is laid ready before the export is triggered, as the save dialog asks for its
    // path during trigger().
    files.answers = {path};
    {
        FrmCorp list(FrmCorp::Mode::Maintain);
        list.findChild<QAction*>("ToolBarExport")->trigger();
    }
    QVERIFY(boxes.last().text.startsWith("数据导出成功！"));

    // With the rows still there they would count as duplicates and be skipped, and nothing would
    // have been read back.
    execSql("DELETE FROM Qel_ZuziZozoClientList");
    QCOMPARE(importThroughWindow(path, boxes),
             QStringLiteral("导入 3 位收信人，更新 0 位，跳过重复的 0 位，有误未导入 0 行。"));
    // The FIDs are not part of the text, so the new rows may have other numbers as long as their
    // order is the same.
    QCOMPARE(addressBook(), before);
}

// The windows need a full QApplication, which this main creates.
QTEST_MAIN(TestRecipientImport)
#include "test_recipient_import.moc"
