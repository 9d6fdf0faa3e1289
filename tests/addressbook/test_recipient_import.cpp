#include "addressbook/PinyinCode.h"
#include "addressbook/RecipientImport.h"
#include "addressbook/ui/FrmImportRecipients.h"
#include "components/CsvText.h"
#include "components/XlsSheetReader.h"
#include "db/Database.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QComboBox>
#include <QFile>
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
        for (int i = 0; i < 7; ++i)
            fields << q.value(i).toString();
        if (q.value(7).toString() != GetPYCode(q.value(0).toString()) ||
            q.value(8).toString() != GetPYCode(q.value(1).toString()))
            fields << "codes?";
        rows << fields.join('|');
    }
    return rows;
}

RecipientImport::Result
importBytes(const QByteArray& bytes,
            RecipientImport::Duplicates duplicates = RecipientImport::Duplicates::Skip)
{
    const CsvText::Table t = CsvText::parse(bytes, CsvText::detect(bytes));
    RecipientImport::Result result;
    QString error;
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
    void windowShowsEncodingMappingAndRefusals();
    void xlsMadeByLibreOfficeImportsAsItsCsv();

private:
    std::unique_ptr<TestAppFolder> m_app;
};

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
    QStringEncoder gbk("GB18030");
    const QByteArray bytes = gbk.encode(text);
    QCOMPARE(CsvText::detect(bytes), CsvText::Encoding::Gb18030);
    const RecipientImport::Result r = importBytes(bytes);
    QCOMPARE(r.imported, 2);
    QVERIFY(r.refused.isEmpty());
    QCOMPARE(addressBook(),
             (QStringList{"张三|鹭岛文具厂|厦门市思明区湖滨南路1号|0592-1234567|361000|先生|",
                          "李四|北京大学, 图书馆|北京市海淀区颐和园路5号||100871|女士|"}));
    // Read as UTF-8 the same bytes are no Chinese at all: the choice matters.
    QVERIFY(!CsvText::parse(bytes, CsvText::Encoding::Utf8).rows[1][0].contains("张三"));
}

void TestRecipientImport::utf8CsvWithMarkQuotesCommasAndLineBreaks()
{
    const QByteArray bytes =
        "\xEF\xBB\xBF"
        "收信人姓名,收信人单位名称,收信人地址,邮政编码\n"
        "王五,\"上海\"\"复旦\"\"出版社\",\"上海市杨浦区\n国权路579号\",200433\n"
        "\"赵六\",\"A, B 公司\",\"广州市, 天河区\",510000\n";
    QCOMPARE(CsvText::detect(bytes), CsvText::Encoding::Utf8);
    const CsvText::Table t = CsvText::parse(bytes, CsvText::Encoding::Utf8);
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.rows[0][0], QStringLiteral("收信人姓名")); // no mark left on the heading
    QCOMPARE(t.lines, (QList<int>{1, 2, 4}));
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
    QTest::newRow("short names") << QStringList{"姓名", "称呼", "单位", "地址",
                                                "电话", "邮编", "备注"}
                                 << QList<Field>{Field::Name,         Field::FormOfAddress,
                                                 Field::Organisation, Field::Address,
                                                 Field::Phone,        Field::PostalCode,
                                                 Field::Skip};
    QTest::newRow("the program's export")
        << QStringList{"收信人编号", "收信人姓名",     "收信人助记码",
                       "收信人称呼", "收信人单位名称", "收信人单位助记码",
                       "收信人地址", "联系电话",       "邮政编码"}
        << QList<Field>{Field::ClientId,      Field::Name,         Field::Skip,
                        Field::FormOfAddress, Field::Organisation, Field::Skip,
                        Field::Address,       Field::Phone,        Field::PostalCode};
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
    QCOMPARE(r.imported, 2);
    QList<int> lines;
    QStringList reasons;
    for (const auto& refusal : r.refused) {
        lines << refusal.line;
        reasons << refusal.reason;
    }
    QCOMPARE(lines, (QList<int>{3, 4, 5, 6}));
    QCOMPARE(reasons,
             (QStringList{"请填写收信人姓名！", "请填写收信人地址！", "邮编只能以数字组成！",
                          "邮编不能超出六位数字，请检查核对后重新输入！"}));
    QCOMPARE(addressBook().size(), 2);
}

void TestRecipientImport::duplicatesSkippedOrUpdated()
{
    importBytes("姓名,单位,地址\nZhang San,Acme,厦门\n");
    // Same name and organisation in another case: the same recipient.
    const QByteArray again = "姓名,单位,地址,邮编\nzhang san,ACME,福州,350000\n李四,Acme,厦门,\n";
    RecipientImport::Result r = importBytes(again);
    QCOMPARE(r.skipped, 1);
    QCOMPARE(r.imported, 1);
    QCOMPARE(addressBook().first(), QStringLiteral("Zhang San|Acme|厦门||||"));
    r = importBytes(again, RecipientImport::Duplicates::Update);
    QCOMPARE(r.updated, 2);
    QCOMPARE(r.imported, 0);
    QCOMPARE(addressBook(), (QStringList{"zhang san|ACME|福州||350000||", "李四|Acme|厦门||||"}));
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
    third->setCurrentIndex(third->findText("地址"));
    w.findChild<QPushButton*>("CmdImport")->click();
    QCOMPARE(boxes.last().text,
             QStringLiteral("导入 1 位收信人，更新 0 位，跳过重复的 0 位，有误未导入 1 行。\n"
                            "第 3 行：邮编只能以数字组成！"));
    QCOMPARE(addressBook(), QStringList{"张三||厦门市||361000||"});
}

void TestRecipientImport::xlsMadeByLibreOfficeImportsAsItsCsv()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir dir;
    const QByteArray csv =
        "\xEF\xBB\xBF"
        "收信人姓名,称呼,收信人单位名称,收信人地址,联系电话,邮政编码\r\n"
        "王五,先生,\"上海\"\"复旦\"\"出版社\",\"上海市杨浦区\n国权路579号\",021-65642222,"
        "200433\r\n"
        "赵六,,\"A, B 公司\",\"广州市, 天河区\",,510000\r\n";
    QFile file(dir.filePath("list.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    QProcess lo;
    lo.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                       "--infilter=Text - txt - csv (StarCalc):44,34,76,1,,0,false,true",
                       "--convert-to", "xls", "--outdir", dir.path(), file.fileName()});
    QVERIFY(lo.waitForFinished(300000));
    QCOMPARE(lo.exitCode(), 0);

    CsvText::Table t;
    QString error;
    QVERIFY2(XlsSheetReader::read(dir.filePath("list.xls"), &t.rows, &t.lines, &error),
             qPrintable(error));
    RecipientImport::Result r;
    QVERIFY(RecipientImport::run(t.rows, t.lines, RecipientImport::matchHeadings(t.rows.value(0)),
                                 RecipientImport::Duplicates::Skip, &r, &error));
    QCOMPARE(r.imported, 2);
    const QStringList fromSheet = addressBook();
    execSql("DELETE FROM Qel_ZuziZozoClientList");
    importBytes(csv);
    QCOMPARE(fromSheet, addressBook());
    QCOMPARE(fromSheet.first(),
             QStringLiteral(
                 "王五|上海\"复旦\"出版社|上海市杨浦区\n国权路579号|021-65642222|200433|先生|"));
}

QTEST_MAIN(TestRecipientImport)
#include "test_recipient_import.moc"
