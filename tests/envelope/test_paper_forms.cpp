/*
 * Checks how a paper form is chosen for an envelope's size, and how a version number maps to a
 * system family. The selection runs against an in-memory spooler that logs its calls, so the tests
 * can look at the result code, the form applied and the forms left behind. The last test swaps in
 * the Qt spooler and reads the size back from a real QPrinter's page layout. Sizes are whole
 * thousandths of a millimetre, so 220000 stands for 220 mm.
 */
#include "6-envelope/PaperForms.h"
#include "6-envelope/PaperSpooler.h"
#include "6-envelope/ui/QtPaperSpooler.h"

#include <QPrinter>
#include <QtTest>

namespace {
// A spooler that keeps its forms in memory, as a printer with persistent
// user-defined forms does.
class FakeSpooler : public PaperSpooler
{
public:
    // Tests fill this list before the selection, and addForm and deleteForm then change it, so it
    // shows what a printer would hold after the job.
    QList<PaperForm> printerForms;
    // Stays empty until a form is applied, which is how the failing cases prove that nothing was
    // selected.
    QString applied;
    bool canOpen = true;
    bool canAdd = true;
    // Holds open, close, add and delete in the order they came. Listing and applying forms are not
    // logged.
    QStringList calls;

    bool open() override
    {
        calls << QStringLiteral("open");
        return canOpen;
    }
    void close() override { calls << QStringLiteral("close"); }
    QList<PaperForm> forms() override { return printerForms; }
    // A form is appended even when its name is already taken, so a leftover "long" form would show
    // up as a count of 2. A refused form is still logged.
    bool addForm(const PaperForm& form) override
    {
        calls << QStringLiteral("add ") + form.name;
        if (canAdd)
            printerForms << form;
        return canAdd;
    }
    // Removes every form of that name and reports success even if there was none.
    bool deleteForm(const QString& name) override
    {
        calls << QStringLiteral("delete ") + name;
        printerForms.removeIf([&](const PaperForm& f) { return f.name == name; });
        return true;
    }
    bool applyForm(const QString& name) override
    {
        applied = name;
        return true;
    }
    int count(const QString& name) const
    {
        return int(std::count_if(printerForms.begin(), printerForms.end(),
                                 [&](const PaperForm& f) { return f.name == name; }));
    }
};
} // namespace

class TestPaperForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void osFamily_data();
    void osFamily();
    void twoPrintsLeaveOneLongFormOfTheSecondSize();
    void existingFormOfTheSizeIsChosen();
    void sizeMustMatchExactly();
    void unreachablePrinterSelectsNothing();
    void refusedFormSelectsNothing();
    void qtSpoolerGivesTheJobAnExactCustomSize();
};

void TestPaperForms::osFamily_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<QString>("family");
    // Only the highest bit decides: 0x80000004 has it set and gives win98, while 0x7FFFFFFF has
    // every other bit set and still gives win2000.
    QTest::newRow("top bit set") << 0x80000004u << "win98";
    QTest::newRow("only top bit") << 0x80000000u << "win98";
    QTest::newRow("clear") << 0x0A280105u << "win2000";
    QTest::newRow("zero") << 0u << "win2000";
    QTest::newRow("all but top") << 0x7FFFFFFFu << "win2000";
}

void TestPaperForms::osFamily()
{
    QFETCH(quint32, version);
    QFETCH(QString, family);
    QCOMPARE(PaperForms::GetOsFamily(version), family);
}

void TestPaperForms::twoPrintsLeaveOneLongFormOfTheSecondSize()
{
    FakeSpooler spooler;
    spooler.printerForms = {{"A4", 210000, 297000}};
    // No form measures 220 x 110 mm, so one named "long" is added and applied.
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 220000, 110000), PaperForms::LongFormAdded);
    QCOMPARE(spooler.applied, QStringLiteral("long"));
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 176000, 125000), PaperForms::LongFormAdded);
    // The second job must drop the first "long" before adding its own. A4 and the 176 x 125 mm
    // form remain, two in all.
    QCOMPARE(spooler.count("long"), 1);
    QVERIFY(spooler.printerForms.contains(PaperForm{"long", 176000, 125000}));
    QCOMPARE(spooler.printerForms.size(), 2);
}

void TestPaperForms::existingFormOfTheSizeIsChosen()
{
    FakeSpooler spooler;
    spooler.printerForms = {
        {"A4", 210000, 297000}, {"Envelope DL", 220000, 110000}, {"DL again", 220000, 110000}};
    // Two forms fit, which also settles the order of preference between equals.
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 220000, 110000),
             PaperForms::ExistingFormSelected);
    QCOMPARE(spooler.applied, QStringLiteral("Envelope DL")); // the first listed
    QCOMPARE(spooler.count("long"), 0);
    QVERIFY(!spooler.calls.contains("add long"));
}

void TestPaperForms::sizeMustMatchExactly()
{
    // A near size (one thousandth off) or the same size turned is no match.
    FakeSpooler spooler;
    spooler.printerForms = {{"near", 220001, 110000}, {"turned", 110000, 220000}};
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 220000, 110000), PaperForms::LongFormAdded);
    QCOMPARE(spooler.applied, QStringLiteral("long"));
}

void TestPaperForms::unreachablePrinterSelectsNothing()
{
    FakeSpooler spooler;
    // Opening fails, so the selection must end before it adds or applies anything.
    spooler.canOpen = false;
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 220000, 110000), PaperForms::NoFormSelected);
    QVERIFY(spooler.applied.isEmpty());
    QVERIFY(!spooler.calls.contains("add long"));
}

void TestPaperForms::refusedFormSelectsNothing()
{
    FakeSpooler spooler;
    spooler.canAdd = false;
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 220000, 110000), PaperForms::NoFormSelected);
    QVERIFY(spooler.applied.isEmpty());
    // The printer is closed even when adding the form fails, so close is the last call logged.
    QCOMPARE(spooler.calls.last(), QStringLiteral("close"));
}

void TestPaperForms::qtSpoolerGivesTheJobAnExactCustomSize()
{
    QPrinter printer(QPrinter::HighResolution);
    // With PDF output the test needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    QtPaperSpooler spooler(&printer);
    // 210.2 x 297 mm would snap to A4 under a fuzzy match.
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 210200, 297000), PaperForms::LongFormAdded);
    QPageSize size = printer.pageLayout().pageSize();
    QCOMPARE(size.name(), QStringLiteral("long"));
    // A standard id here would mean that Qt had replaced the requested size with a named one.
    QCOMPARE(size.id(), QPageSize::Custom);
    // The size read back is compared as whole thousandths, so 210.2 mm must come back as 210200
    // and not as A4's 210000.
    QCOMPARE(QtPaperSpooler::toForm(size), (PaperForm{"long", 210200, 297000}));

    // The second job's size replaces the first.
    QCOMPARE(PaperForms::SelectPaperForm(spooler, 220000, 110000), PaperForms::LongFormAdded);
    size = printer.pageLayout().pageSize();
    QCOMPARE(QtPaperSpooler::toForm(size), (PaperForm{"long", 220000, 110000}));
}

QTEST_MAIN(TestPaperForms)
#include "test_paper_forms.moc"
