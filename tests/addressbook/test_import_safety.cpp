/*
 * Sends CSV bytes through the import by two routes and compares the outcome with the rows in the
 * recipients table. The short route is importCsv(), which calls the parser and RecipientImport
 * directly and suits cases where row number, reason and count matter. The long route writes a file
 * with writeFile(), opens it in FrmImportRecipients and works the window through child widgets
 * found by object name. Before each test, init() opens the database and then starts recording
 * message boxes, so the expected counts start from zero recipients.
 */
#include "3-components/CsvText.h"
#include "6-addressbook/RecipientImport.h"
#include "6-addressbook/ui/FrmImportRecipients.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// What an import keeps out of the address book: rows whose cells hold what
// no recipient field may (each refused with its row and reason, the others
// imported), and files the window cannot read (a message, nothing imported,
// the window still answering).
namespace {
using Refusals = QList<QPair<int, QString>>; // row number, reason

struct Imported
{
    bool ok = false;
    QString error;
    int imported = 0;
    Refusals refused;
};

// Only run() fills the error text. A table that fails to parse stops at the && and gives ok false
// with an empty error, so a test that expects an error text also proves that parsing succeeded.
Imported importCsv(const QByteArray& bytes)
{
    const SheetTable table = CsvText::parse(bytes, CsvText::detect(bytes));
    Imported out;
    RecipientImport::Result result;
    out.ok = table.ok() &&
             RecipientImport::run(table, RecipientImport::matchHeadings(table.rows.value(0)),
                                  RecipientImport::Duplicates::Skip, &result, &out.error);
    out.imported = result.imported;
    for (const RecipientImport::Refusal& r : result.refused)
        out.refused << qMakePair(r.line, r.reason);
    return out;
}

// Counts in the database itself, so that a test does not have to rely on the count the import
// reports.
int storedRecipients()
{
    return queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoClientList").toInt();
}
} // namespace

class TestImportSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowsRefusedWithTheirReason_data();
    void rowsRefusedWithTheirReason();
    void unreadableHeadingsImportNothing();
    void windowNamesTheFileItRefusesAndImportsNothing();
    void windowShowsAtMostTheColumnsItReads();
    void cancelledReadingLeavesTheWindowAsItWas();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    // One folder serves all the tests of a run, so each test gives its file a name of its own.
    QTemporaryDir m_dir;
};

void TestImportSafety::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestImportSafety::cleanup()
{
    m_boxes.reset();
    m_app.reset();
}

// Returns an empty path when the file cannot be written in full. The QFile closes as the function
// returns, so the bytes are on disk before the caller opens the path.
QString TestImportSafety::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestImportSafety::rowsRefusedWithTheirReason_data()
{
    QTest::addColumn<QByteArray>("rows"); // after the headings 姓名,地址,电话
    QTest::addColumn<int>("imported");
    QTest::addColumn<Refusals>("refused");

    // The NUL is added as a single char because a string literal passed to QByteArray would end
    // there. Row numbers count the headings as 1, so the first data row is 2 and 赵六, the one row
    // imported, is 5.
    QTest::newRow("NUL, ESC and BEL")
        << QByteArray("张") + '\0' + "三,厦门,\n李\x1b四,福州,\n王五,泉州\x07,\n赵六,漳州,\n" << 1
        << Refusals{{2, "收信人姓名含有控制字符（U+0000）"},
                    {3, "收信人姓名含有控制字符（U+001B）"},
                    {4, "地址含有控制字符（U+0007）"}};
    // The first address holds both a tab and a line break and is the row imported. It covers two
    // lines of text, yet 李 is still row 3: the numbers count records, not text lines.
    QTest::newRow("tab and line break only in an address")
        << QByteArray("张三,\"厦门市\t思明区\n湖滨南路\",\n李\t四,福州,\n王五,泉州,\"0592\n1\"\n")
        << 1
        << Refusals{{3, "收信人姓名含有控制字符（U+0009）"}, {4, "联系电话含有控制字符（U+000A）"}};
    // The bytes EF BB BF stand after the headings here, so they are cell content and not a mark at
    // the start of the file. The last row shows that an invisible character between visible ones
    // is accepted.
    QTest::newRow("names of invisible characters only")
        << QByteArray(
               "\xE2\x80\x8B,厦门,\n\xEF\xBB\xBF,福州,\n\xE2\x80\x8B\xE2\x80\x8D \xE2\x81\xA0,"
               "泉州,\n张\xE2\x80\x8B三,漳州,\n")
        << 1
        << Refusals{{2, "收信人姓名只有看不见的字符"},
                    {3, "收信人姓名只有看不见的字符"},
                    {4, "收信人姓名只有看不见的字符"}};
    // Both cells are wrong, the name invisible and the address empty, and only the address is
    // reported: one reason per row, in a fixed order.
    QTest::newRow("the entry dialog's reasons first")
        << QByteArray("\xE2\x80\x8B,,\n") << 0 << Refusals{{2, "请填写收信人地址！"}};
    QTest::newRow("a U+FFFD, as a decoder leaves for bytes it could not read")
        << QByteArray("张\xEF\xBF\xBD三,厦门,\n") << 0
        << Refusals{{2, "含有 UTF-8 编码中无效的字节（请检查所选的文字编码）"}};
}

void TestImportSafety::rowsRefusedWithTheirReason()
{
    QFETCH(QByteArray, rows);
    QFETCH(int, imported);
    QFETCH(Refusals, refused);
    const Imported result = importCsv("姓名,地址,电话\n" + rows);
    // Refused rows do not make the run fail: ok is expected even where no row is imported.
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.refused, refused);
    QCOMPARE(result.imported, imported);
    QCOMPARE(storedRecipients(), imported);
}

void TestImportSafety::unreadableHeadingsImportNothing()
{
    // GBK bytes read as GB18030 are fine; these are no text at all.
    const Imported result = importCsv(QByteArray("\x81\x20\xFF,\xB5\xD8\r\n张三,厦门\r\n"));
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("第 1 行（列标题）：含有 GB18030（GBK） 编码中无效的字节"
                                          "（请检查所选的文字编码）"));
    QCOMPARE(storedRecipients(), 0);
}

void TestImportSafety::windowNamesTheFileItRefusesAndImportsNothing()
{
    // The quote opened in row 3 is never closed and swallows 王五 as well. 张三 in row 2 is well
    // formed but must not be imported either, because the file is refused as a whole.
    const QString path = writeFile(QStringLiteral("通讯录.csv"),
                                   "姓名,地址\r\n张三,厦门\r\n\"李四,福州\r\n王五,泉州\r\n");
    FrmImportRecipients w;
    QVERIFY(!w.openFile(path));
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("无法读取文件“通讯录.csv”：CSV 文件 第 3 行：这一行开始的引号直到"
                            "文件末尾都没有结束，文件没有导入。"));
    // Clicking import after the refusal shows that no partly read table was left behind in the
    // window.
    w.findChild<QPushButton*>("CmdImport")->click();
    QCOMPARE(m_boxes->last().text, QStringLiteral("请先选择有数据的文件！"));
    QCOMPARE(storedRecipients(), 0);
}

void TestImportSafety::windowShowsAtMostTheColumnsItReads()
{
    // 10,000 columns: a drop-down for each of the first 256, in a row that
    // scrolls, and 导入 stays inside a window that fits the screen.
    QByteArray headings = "姓名,地址";
    QByteArray row = "张三,厦门";
    for (int c = 3; c <= 10000; ++c) {
        headings += ",列" + QByteArray::number(c);
        row += ",x";
    }
    const QString path = writeFile(QStringLiteral("wide.csv"), headings + "\r\n" + row + "\r\n");
    FrmImportRecipients w;
    w.show();
    QApplication::processEvents();
    const int width = w.frameGeometry().width();
    QVERIFY(w.openFile(path));
    QCOMPARE(w.findChildren<QComboBox*>(QRegularExpression("^CmbColumn")).size(), 256);
    QVERIFY(w.findChild<QComboBox*>("CmbColumn256"));
    QCOMPARE(w.findChild<QTableWidget*>("GridPreview")->columnCount(), 256);
    // Lets pending layout work run first; without it the width could still be the old one and the
    // comparison would prove nothing.
    QApplication::processEvents();
    QCOMPARE(w.frameGeometry().width(), width); // the window does not grow
    auto* import = w.findChild<QPushButton*>("CmdImport");
    QVERIFY(w.rect().contains(QRect(import->mapTo(&w, QPoint(0, 0)), import->size())));
    import->click();
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("导入 1 位收信人，更新 0 位，跳过重复的 0 位，有误未导入 0 行。"));
}

void TestImportSafety::cancelledReadingLeavesTheWindowAsItWas()
{
    const QString small = writeFile(QStringLiteral("small.csv"), "姓名,地址\r\n张三,厦门\r\n");
    QByteArray big = "姓名,地址\r\n";
    // Enough rows that the reading is still going on when the timer below fires.
    for (int i = 0; i < 400000; ++i)
        big += "收信人" + QByteArray::number(i) + ",厦门市思明区湖滨南路" + QByteArray::number(i) +
               "号\r\n";
    const QString path = writeFile(QStringLiteral("big.csv"), big);
    FrmImportRecipients w;
    w.show();
    QVERIFY(w.openFile(small));
    // 取消 as soon as the reading has begun.
    bool cancelled = false;
    // Must be queued before openFile(), which returns only when reading has ended: the lambda runs
    // from the events handled inside that call. A failed QVERIFY in it leaves only the lambda,
    // which is why the cancelled flag is checked again outside.
    QTimer::singleShot(0, &w, [&] {
        auto* progress = w.findChild<QProgressDialog*>("ReadProgress");
        QVERIFY(progress);
        QCOMPARE(progress->labelText(), QStringLiteral("正在读取文件…"));
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        cancel->click();
        cancelled = true;
    });
    const int boxes = int(m_boxes->shown.size());
    QVERIFY(!w.openFile(path));
    QVERIFY(cancelled);
    QCOMPARE(m_boxes->shown.size(), boxes); // nothing to tell
    // The first preview row still comes from small.csv; big.csv would show 收信人0 here.
    QCOMPARE(w.findChild<QTableWidget*>("GridPreview")->item(0, 0)->text(), QStringLiteral("张三"));
}

QTEST_MAIN(TestImportSafety)
#include "test_import_safety.moc"
