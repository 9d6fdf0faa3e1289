/*
 * Drives the history window through its toolbar actions and checks what comes out: the pages of a
 * PDF, the cells of a sheet file and the messages shown. Message boxes and file dialogs are
 * replaced by scripted ones, and handlers for the modal dialogs are set up before an action is
 * triggered, because the action runs its dialogs to the end before it returns. Output files are
 * read back by other programs' eyes, PDF words through readPdfWords() and sheets through Python.
 * Every test starts with four saved envelopes, three of which the name filter shows.
 */
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "4-widgets/DataGrid.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/ui/FrmPrintChoice.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-history/ui/FrmListPost.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

// 重新打印 and 导出 of the history list, and the window at 150 % scaling.
namespace {
// Given to every saved envelope, so that each reprinted page can be checked for exactly one
// occurrence.
const QString kPhone = QStringLiteral("0592-5551234");

// Pads the number to three digits, so 1 gives 收信人001. The common beginning is what the name filter
// and namesPerPage() look for.
QString nameOf(int i)
{
    return QStringLiteral("收信人%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The recipients' names a PDF shows, one list per page (the PDF's font may map
// a character to its radical's compatibility form, as 人 to ⼈).
QList<QStringList> namesPerPage(const QString& pdf)
{
    QList<QStringList> pages;
    for (const PdfPage& page : readPdfWords(pdf)) {
        QStringList names;
        for (const PdfWord& w : page.words) {
            // NFKC normalization turns compatibility forms back into the ordinary characters;
            // without it the comparison with 收信人 could miss a name that is on the page.
            const QString word = w.text.normalized(QString::NormalizationForm_KC);
            if (word.startsWith(QStringLiteral("收信人")) || word == QStringLiteral("另一位"))
                names << word;
        }
        // A page without a name still adds an empty list, so a blank or surplus page makes the
        // comparison fail.
        pages << names;
    }
    return pages;
}

// A sheet file as Python's readers see it: xlrd for .xls, openpyxl for .xlsx.
struct Sheet
{
    QList<QStringList> rows;
    // One flag per column, counted from 0 like the cells of a row.
    QList<bool> hidden;
    QString error;
};

// Runs a short Python script that prints all cells as text, with the hidden columns, as one JSON
// object, and turns that into a Sheet. If Python exits with an error, its error output goes into
// the result and no rows are filled in.
Sheet readSheet(const QString& path)
{
    QProcess py;
    // The path is passed as an argument, sys.argv[1], and not written into the script, so it needs
    // no quoting. An empty .xlsx cell becomes '' instead of None. For .xls, xlrd fills colinfo_map
    // only with formatting_info=True, and a column without an entry there counts as visible.
    py.start(
        "/usr/bin/python3",
        {"-c",
         "import json, sys\n"
         "p = sys.argv[1]\n"
         "if p.endswith('.xlsx'):\n"
         "    import openpyxl\n"
         "    from openpyxl.utils import get_column_letter\n"
         "    ws = openpyxl.load_workbook(p).active\n"
         "    rows = [['' if v is None else str(v) for v in r] "
         "for r in ws.iter_rows(values_only=True)]\n"
         "    hidden = [ws.column_dimensions[get_column_letter(c + 1)].hidden "
         "for c in range(ws.max_column)]\n"
         "else:\n"
         "    import xlrd\n"
         "    b = xlrd.open_workbook(p, formatting_info=True)\n"
         "    s = b.sheet_by_index(0)\n"
         "    rows = [[str(s.cell_value(r, c)) for c in range(s.ncols)] for r in range(s.nrows)]\n"
         "    hidden = [bool(s.colinfo_map[c].hidden) if c in s.colinfo_map else False "
         "for c in range(s.ncols)]\n"
         "print(json.dumps({'rows': rows, 'hidden': hidden}))\n",
         path});
    Sheet sheet;
    if (!py.waitForFinished(120000) || py.exitCode() != 0) {
        sheet.error = QString::fromUtf8(py.readAllStandardError());
        return sheet;
    }
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    for (const QJsonValue& row : o["rows"].toArray()) {
        QStringList texts;
        for (const QJsonValue& v : row.toArray())
            texts << v.toString();
        sheet.rows << texts;
    }
    for (const QJsonValue& v : o["hidden"].toArray())
        sheet.hidden << v.toBool();
    return sheet;
}
} // namespace

class TestReprintExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reprintsWhatIsChosenAfterAPreview_data();
    void reprintsWhatIsChosenAfterAPreview();
    void reprintOfNothing();
    void exportWritesEveryRowTheFilterShows_data();
    void exportWritesEveryRowTheFilterShows();
    void fitsA1366x768Screen();

private:
    void save(const QString& name, const QString& type);
    void filterByName(FrmListPost& w, const QString& text);
    int historyRows();

    // Rebuilt by init() for every data row and released by cleanup() in the opposite order, so the
    // scripted dialogs go before the folder and its database.
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<ScriptedFileDialogs> m_files;
    // The type's name as the template table has it. The envelopes are saved with it and the
    // exported first column must show it.
    QString m_dlType;
};

void TestReprintExport::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    // The saved envelopes take their print date from this clock; the export test expects
    // 2026-12-15 in each row. It therefore has to be set before the save() calls below.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
    m_dlType =
        queryValue("SELECT FPostTemplateName FROM Qel_ZuziZozoList WHERE FPostID = ?", {kDlType})
            .toString();
    QVERIFY(!m_dlType.isEmpty());
    // Three envelopes the name filter "收信人" shows, and one it hides.
    for (int i = 1; i <= 3; ++i)
        save(nameOf(i), m_dlType);
    save(QStringLiteral("另一位"), m_dlType);
}

void TestReprintExport::cleanup()
{
    m_files.reset();
    m_boxes.reset();
    // The fixed time is global and would otherwise outlive the test that set it.
    Clock::useSystem();
    m_app.reset();
}

// Saved as 保存信封 saves the envelope form.
void TestReprintExport::save(const QString& name, const QString& type)
{
    // The envelopes differ only in the recipient's name, so any mix-up of rows shows in the names
    // and all other exported cells can be compared with constants.
    EnvelopeFields f;
    f.postType = type;
    f.clientName = name;
    f.clientCorp = QStringLiteral("鹭岛文具厂");
    f.clientAdd = QStringLiteral("厦门市思明区湖滨南路1号");
    f.clientCode = QStringLiteral("361000");
    f.ownCorp = QStringLiteral("北京大学");
    f.ownAdd = QStringLiteral("北京市海淀区颐和园路5号");
    f.ownCode = QStringLiteral("100871");
    f.shouQi = QStringLiteral("收");
    f.clientPhone = kPhone;
    const EnvelopeSaver::Outcome outcome = EnvelopeSaver::save(f);
    QVERIFY2(outcome.saved, qPrintable(outcome.message.text));
}

// Chooses the condition and types the text as the operator would. No button follows: the tests
// read the grid or trigger an action right afterwards, so the list has to refresh on the change
// itself.
void TestReprintExport::filterByName(FrmListPost& w, const QString& text)
{
    auto* conditions = w.findChild<QComboBox*>("CmbConditions");
    conditions->setCurrentIndex(conditions->findText("按收信人姓名过滤"));
    w.findChild<QLineEdit*>("TxtConditions")->setText(text);
}

int TestReprintExport::historyRows()
{
    return queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt();
}

void TestReprintExport::reprintsWhatIsChosenAfterAPreview_data()
{
    QTest::addColumn<QList<int>>("selectedRows"); // grid rows, from 1
    QTest::addColumn<QList<int>>("answers");      // MsgAnswer for the question
    QTest::addColumn<QStringList>("printed");     // names, one page each
    // Several selected rows are printed without a question, and so is the whole list when none is
    // selected; that is why both cases script no answer. With exactly one row selected the window
    // asks, and Yes means only that row, No all rows shown.
    QTest::newRow("two selected") << QList<int>{1, 3} << QList<int>{}
                                  << QStringList{nameOf(1), nameOf(3)};
    QTest::newRow("none selected: all the filter shows")
        << QList<int>{} << QList<int>{} << QStringList{nameOf(1), nameOf(2), nameOf(3)};
    QTest::newRow("one selected, only it")
        << QList<int>{2} << QList<int>{int(MsgAnswer::Yes)} << QStringList{nameOf(2)};
    QTest::newRow("one selected, all") << QList<int>{2} << QList<int>{int(MsgAnswer::No)}
                                       << QStringList{nameOf(1), nameOf(2), nameOf(3)};
}

void TestReprintExport::reprintsWhatIsChosenAfterAPreview()
{
    QFETCH(QList<int>, selectedRows);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, printed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("reprint.pdf");

    FrmListPost w;
    Navigator navigator;
    navigator.answerRequestsOf(&w);
    filterByName(w, "收信人");
    QCOMPARE(w.grid()->rows(), 3);
    // The list opens with its current row selected; the operator may
    // deselect it (Ctrl+click) or select others.
    QItemSelectionModel* selection = w.grid()->view()->selectionModel();
    QCOMPARE(selection->selectedRows().size(), 1);
    // Without this the row selected on opening would be part of every case, and "none selected"
    // could not be tested.
    selection->clearSelection();
    for (int row : selectedRows)
        selection->select(w.grid()->view()->model()->index(row - 1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (int a : answers)
        m_boxes->answers << MsgAnswer(a);

    QString previewTitle;
    // The title is copied out while the dialog is open, since the checks run only after it has
    // closed. The click on CmdPrint leads on to the print dialog handled next.
    whenModal("FrmPrintPreview", [&](QDialog* preview) {
        previewTitle = preview->windowTitle();
        preview->findChild<QPushButton*>("CmdPrint")->click();
    });
    // Then the print dialog of 打印信封: here a PDF file.
    PrintDialogInPlace printDialog;
    whenModal("FrmPrintChoice", [&](QDialog* d) {
        auto* dialog = qobject_cast<FrmPrintChoice*>(d);
        // Starts from the choice the dialog offers and changes only the destination and file, so
        // the remaining settings are those the operator would find.
        PrintChoice choice = dialog->choice();
        choice.destination = PrintChoice::Destination::PdfFile;
        choice.pdfFile = pdf;
        dialog->setChoice(choice);
        dialog->confirm();
    });
    w.findChild<QAction*>("ToolBarReprint")->trigger();

    QCOMPARE(m_boxes->last().text, QStringLiteral("已重新打印 %1 个信封。\n已保存到 %2")
                                       .arg(printed.size())
                                       .arg(QDir::toNativeSeparators(pdf)));
    QCOMPARE(m_boxes->last().yesText, QStringLiteral("打开文件夹"));
    // The count in the title is checked only for more than one envelope.
    if (printed.size() > 1)
        QVERIFY2(previewTitle.contains(QStringLiteral("重新打印 %1 个信封").arg(printed.size())),
                 qPrintable(previewTitle));
    QList<QStringList> expected;
    for (const QString& name : printed)
        expected << QStringList{name};
    // Compares page by page: one name on each page, in list order, and no page more.
    // namesPerPage() also reports 另一位, so the envelope hidden by the filter would be noticed if it
    // were printed.
    QCOMPARE(namesPerPage(pdf), expected);
    // As the original printed: the recipient's phone included.
    for (const PdfPage& page : readPdfWords(pdf))
        QCOMPARE(page.find(kPhone).size(), 1);
    QCOMPARE(historyRows(), 4); // reprinted, not saved again
}

void TestReprintExport::reprintOfNothing()
{
    FrmListPost w;
    Navigator navigator;
    navigator.answerRequestsOf(&w);
    // Closing the preview prints nothing.
    m_boxes->answers = {MsgAnswer::No}; // all four, not only the current one
    whenModal("FrmPrintPreview", [](QDialog* preview) { preview->reject(); });
    w.findChild<QAction*>("ToolBarReprint")->trigger();
    // The question is the only box: after a rejected preview no message about printed envelopes
    // may follow.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("重新打印选中的 1 个信封，还是列表中的全部 4 个？"));
    QCOMPARE(m_boxes->last().yesText, QStringLiteral("重新打印选中的 1 个"));
    QCOMPARE(m_boxes->last().noText, QStringLiteral("重新打印全部 4 个"));

    execSql("DELETE FROM Qel_ZuziZozoSave");
    // The rows were deleted by SQL, not through the window, so the list is loaded again before the
    // second attempt.
    w.showFullList();
    w.findChild<QAction*>("ToolBarReprint")->trigger();
    QCOMPARE(m_boxes->last().text, QStringLiteral("没有可重新打印的信封！"));
}

void TestReprintExport::exportWritesEveryRowTheFilterShows_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow(".xlsx") << "历史信封.xlsx";
    QTest::newRow(".xls") << "历史信封.xls";
    // The chosen name has no ending, and the export is expected to append .xlsx to it.
    QTest::newRow("no ending: .xlsx") << "历史信封";
}

void TestReprintExport::exportWritesEveryRowTheFilterShows()
{
    QFETCH(QString, fileName);
    FrmListPost w;
    filterByName(w, "收信人");
    const QString path = m_app->path() + fileName;
    // The answer must be in place before the action is triggered, as the export asks for its file
    // name while it runs.
    m_files->answers = {path};
    w.findChild<QAction*>("ToolBarExport")->trigger();
    QCOMPARE(m_files->requests.size(), 1);
    QVERIFY(m_files->requests[0].filter.startsWith("电子表格(*.xlsx)"));
    QCOMPARE(m_boxes->last().text, QStringLiteral("历史信封数据导出成功！"));

    // Only the name without a dot was changed by the export, so the file is looked for under that
    // name with .xlsx added.
    const Sheet sheet = readSheet(fileName.contains('.') ? path : path + ".xlsx");
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(sheet.rows.size(), 4); // the caption row and the three rows shown
    QCOMPARE(sheet.rows[0].mid(0, 4),
             (QStringList{"信封类型", "打印日期", "信件是否寄出", "收信人姓名"}));
    // Row 0 is the caption, so sheet row i holds the envelope nameOf(i). All three have the same
    // type and print date and appear in the order they were saved.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(sheet.rows[i].mid(0, 7),
                 (QStringList{m_dlType, "2026-12-15", "信件未寄出", nameOf(i), "鹭岛文具厂",
                              "厦门市思明区湖滨南路1号", "361000"}));
    // value() returns false for a column that does not exist, so this check also proves that the
    // sheet has a twelfth column. The key is written, but hidden.
    QCOMPARE(sheet.hidden.value(11), true); // the key column
    QCOMPARE(sheet.hidden.value(3), false);
}

void TestReprintExport::fitsA1366x768Screen()
{
    // At 150 % a 1366x768 screen is 910x512 logical pixels; a caption bar and a
    // task bar take some 70 of them.
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    // With a factor of 1.5 this gives int(910.67) = 910 by 512 - 70 = 442. Without the variable
    // the factor is 1 and the room is 1366 by 698.
    const QSize room(int(1366 / scale), int(768 / scale) - 70);
    FrmListPost w;
    w.show();
    // A window does not shrink below the minimum size its contents demand. The size check below
    // therefore fails if the layout needs more than the room given.
    w.resize(room);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Lets pending layout and resize events take effect before positions are measured.
    QCoreApplication::processEvents();
    QVERIFY2(w.width() <= room.width() && w.height() <= room.height(),
             qPrintable(QString("%1x%2 in %3x%4")
                            .arg(w.width())
                            .arg(w.height())
                            .arg(room.width())
                            .arg(room.height())));
    // Every toolbar command is a button in sight, none folded away into the
    // toolbar's overflow menu.
    auto* bar = w.findChild<QToolBar*>("ToolBarFrm");
    const QRect window = w.rect();
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = bar->widgetForAction(action);
        QVERIFY2(button && button->isVisible(), qPrintable(action->text()));
        // The button's rectangle is translated into the window's coordinates; a button that is
        // visible but partly cut off at the edge fails here.
        QVERIFY2(window.contains(QRect(button->mapTo(&w, QPoint(0, 0)), button->size())),
                 qPrintable(action->text()));
    }
    for (const char* name : {"CmbConditions", "TxtConditions", "DTPStartDate", "DTPEndDate"}) {
        auto* widget = w.findChild<QWidget*>(name);
        QVERIFY2(widget->isVisible(), name);
        QVERIFY2(window.contains(QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size())), name);
    }
    // Guards against toolbar and filter fields fitting only because the list was squeezed to
    // almost nothing.
    QVERIFY(w.grid()->height() > 100);
}

QTEST_MAIN(TestReprintExport)
#include "test_reprint_export.moc"
