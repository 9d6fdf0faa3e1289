/*
 * Opens the help pages through FrmHelp::showTopic and reads back what the help window shows. The
 * page and search tests are driven by tables, one row for each page or search. The widgets are
 * found by their object names, HelpContents, HelpText and HelpSearch, so renaming one in the
 * window breaks these tests. The help window has no parent here and outlives the test function
 * that opened it, so cleanup closes it before the application folder goes.
 */
#include "6-help/HelpTopics.h"
#include "6-help/ui/FrmHelp.h"
#include "6-help/ui/HelpWindow.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QtTest>

// Every help page is built into the program and reads in the help window in
// Chinese: its title in the contents and on the page, and a sentence of its text.
class TestHelpFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pageReads_data();
    void pageReads();
    void searchKeepsThePagesWithTheWords_data();
    void searchKeepsThePagesWithTheWords();
    void unknownPageIsReported();

private:
    // Qt Test calls init and cleanup around each data row, so each page and each search gets a
    // folder of its own.
    std::unique_ptr<TestAppFolder> m_app;
};

namespace {
// The window is looked up among the top-level widgets because it is opened without a parent.
// Hidden help windows are passed over, since a closed one may still exist. The result is null when
// no help window is visible, so callers verify it before use.
HelpWindow* openAt(const QString& page)
{
    FrmHelp::showTopic(nullptr, page);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(w); help && help->isVisible())
            return help;
    return nullptr;
}

// Rows that are hidden are skipped, so the result is what a user sees after a search, from the top
// of the contents down. The window must not be null.
QStringList shownTitles(HelpWindow* help)
{
    auto* contents = help->findChild<QListWidget*>("HelpContents");
    QStringList titles;
    for (int row = 0; row < contents->count(); ++row)
        if (!contents->item(row)->isHidden())
            titles << contents->item(row)->text();
    return titles;
}
} // namespace

void TestHelpFiles::init()
{
    m_app = std::make_unique<TestAppFolder>();
}

void TestHelpFiles::cleanup()
{
    // openAt returns the first visible help window it meets. One left open here could be taken for
    // the window of the next row.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<HelpWindow*>(w))
            w->close();
    m_app.reset();
}

void TestHelpFiles::pageReads_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    // The sentence is looked for anywhere in the plain text of the page, so a part of one is
    // enough: the row for import.html stops inside an open bracket.
    QTest::addColumn<QString>("sentence");
    QTest::newRow("first use")
        << "first-use.html"
        << "首次如何使用本软件"
        << "新安装的软件有一个内置用户 Admin，密码为空，直接按回车即可登录。";
    QTest::newRow("calibrate") << "calibrate.html"
                               << "信封打印不准时如何调整打印位置"
                               << "每种信封类型都有自己的打印位置。";
    QTest::newRow("no sender") << "no-sender.html"
                               << "信封上已印好寄信人信息时如何设置不打印"
                               << "这时不应再打印寄信人信息。";
    QTest::newRow("wrap") << "wrap.html"
                          << "地址太长时如何换行打印"
                          << "下一行与第一行左端对齐。";
    QTest::newRow("postal code") << "postal-code.html"
                                 << "填写信封时如何录入邮编"
                                 << "请从最后一个方框开始连续输入六位数字";
    QTest::newRow("direction") << "direction.html"
                               << "如何更改打印方向"
                               << "可以把信封竖着放入打印机，改为纵向打印。";
    QTest::newRow("garbled") << "garbled.html"
                             << "输入显示乱码怎么办"
                             << "是输入法缺少 Qt 6 程序的支持模块。";
    QTest::newRow("edition notes") << "edition.html"
                                   << "精简免费版说明"
                                   << "~/.local/share/envelope-printer/QelData";
    QTest::newRow("envelope form") << "envelope-form.html"
                                   << "填写和打印信封"
                                   << "直接按回车不会丢弃信封。";
    QTest::newRow("addresses") << "addresses.html"
                               << "收信人和寄信人信息"
                               << "只有排过序的列才显示排序箭头。";
    QTest::newRow("import") << "import.html"
                            << "导入收信人"
                            << "CSV 文本文件（UTF-8 或 GBK 编码";
    QTest::newRow("batch") << "batch.html"
                           << "批量打印"
                           << "其余的信封留在队列中，下次继续打印。";
    QTest::newRow("reprint, export") << "reprint-export.html"
                                     << "历史记录：重新打印和导出"
                                     << "重打的信封不会再次保存。";
    QTest::newRow("accounts") << "accounts.html"
                              << "用户和操作员"
                              << "登录窗口预先选中上一次登录的操作员。";
    QTest::newRow("backup") << "backup.html"
                            << "数据备份和恢复"
                            << "恢复成功后窗口自动关闭。";
    QTest::newRow("calibration sheet") << "calibration-sheet.html"
                                       << "打印校准页"
                                       << "横竖各 100 毫米的标尺";
    QTest::newRow("shared database") << "shared-database.html"
                                     << "共享数据库"
                                     << "envelope-maintenance --copy-to-server";
    QTest::newRow("envelope types") << "envelope-types.html"
                                    << "信封类型管理"
                                    << "方向键每次移动0.1毫米";
}

void TestHelpFiles::pageReads()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, sentence);
    // The recorder has to exist before the page is opened, so that a message raised while opening
    // makes the row fail.
    RecordingMessageBoxes boxes;
    HelpWindow* help = openAt(page);
    QVERIFY(help);
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(help->currentPage(), page);
    QCOMPARE(help->findChild<QListWidget*>("HelpContents")->currentItem()->text(), title);
    const QString text = help->findChild<QTextBrowser*>("HelpText")->toPlainText();
    // The title must be the very first text of the page. On failure only the first 40 characters
    // are printed, enough to see what stands there instead.
    QVERIFY2(text.startsWith(title), qPrintable(text.left(40)));
    QVERIFY2(text.contains(sentence), qPrintable(text));
    // Every page is in the contents, in the order of the help topics.
    QCOMPARE(shownTitles(help).size(), HelpTopics::pages().size());
    QCOMPARE(shownTitles(help).first(), QString("首次如何使用本软件"));
}

void TestHelpFiles::searchKeepsThePagesWithTheWords_data()
{
    QTest::addColumn<QString>("words");
    // The titles are listed in the order of the contents, because shownTitles walks the list from
    // the top.
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("two pages") << "纵向打印" << QStringList{"如何更改打印方向", "信封类型管理"};
    // The first-use page spells the name Admin, so this row passes only if the search ignores
    // case.
    QTest::newRow("latin, any case")
        << "admin" << QStringList{"首次如何使用本软件", "用户和操作员", "共享数据库"};
    QTest::newRow("batch printing")
        << "批量" << QStringList{"收信人和寄信人信息", "批量打印", "共享数据库", "信封类型管理"};
    QTest::newRow("calibration sheet")
        << "校准页" << QStringList{"信封打印不准时如何调整打印位置", "打印校准页", "信封类型管理"};
    QTest::newRow("several") << "进纸"
                             << QStringList{"信封打印不准时如何调整打印位置", "如何更改打印方向",
                                            "信封类型管理"};
    // The empty list sends the test into its branch for a search without a result.
    QTest::newRow("none") << "打字机" << QStringList{};
}

void TestHelpFiles::searchKeepsThePagesWithTheWords()
{
    QFETCH(QString, words);
    QFETCH(QStringList, titles);
    // The search starts from a page that no row expects to find, so the page shown afterwards must
    // have been chosen by the search.
    HelpWindow* help = openAt("edition.html");
    QVERIFY(help);
    auto* search = help->findChild<QLineEdit*>("HelpSearch");
    search->setText(words); // as an input method commits it
    // The titles are compared straight after setText, without waiting, so the contents must be
    // filtered within that call.
    QCOMPARE(shownTitles(help), titles);
    auto* text = help->findChild<QTextBrowser*>("HelpText");
    if (titles.isEmpty()) {
        QVERIFY(text->toPlainText().contains("没有找到“" + words + "”"));
    } else {
        // The first page found is shown, with the words selected.
        QCOMPARE(help->findChild<QListWidget*>("HelpContents")->currentItem()->text(),
                 titles.first());
        // Both sides are lowered because the selection has the spelling of the page: searching for
        // admin may select Admin.
        QCOMPARE(text->textCursor().selectedText().toLower(), words.toLower());
    }
    // Emptying the search field must bring back the rows that the search had hidden.
    search->clear();
    QCOMPARE(shownTitles(help).size(), HelpTopics::pages().size());
}

void TestHelpFiles::unknownPageIsReported()
{
    RecordingMessageBoxes boxes;
    FrmHelp::showTopic(nullptr, "nothing.html");
    // The whole list of texts is compared, so a second message box would fail the test as well.
    QCOMPARE(boxes.texts(), QStringList{HelpTopics::kMissingFileMessage});
    QCOMPARE(boxes.last().caption, HelpTopics::kCaption);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestHelpFiles)
#include "test_helpfiles.moc"
