#include "1-platform/ui/CupsDefaultPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The real libcups call, kept away from the machine's own settings: the
// server root and home point into a temporary folder, so the lpoptions file
// written is the one there. The scheduler is only asked for its printers.
class TestDefaultPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chosenPrinterBecomesTheDefault();
    void emptyNameChangesNothing();

private:
    QString lpoptions() const;
    QTemporaryDir m_dir;
};

void TestDefaultPrinter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Before the first libcups call: it reads these once.
    qputenv("CUPS_SERVERROOT", m_dir.path().toUtf8());
    qputenv("HOME", m_dir.path().toUtf8());
}

QString TestDefaultPrinter::lpoptions() const
{
    for (const QString& f : {m_dir.filePath("lpoptions"), m_dir.filePath(".cups/lpoptions")}) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return {};
}

void TestDefaultPrinter::chosenPrinterBecomesTheDefault()
{
    if (!QFile::exists("/run/cups/cups.sock"))
        QSKIP("no CUPS scheduler on this machine");
    CupsDefaultPrinter cups;
    QString error;
    QVERIFY2(cups.setDefault("Office_Laser", &error), qPrintable(error));
    QVERIFY2(lpoptions().contains("Default Office_Laser"), qPrintable(lpoptions()));
    QVERIFY(cups.setDefault("Envelopes", &error));
    QVERIFY(lpoptions().contains("Default Envelopes"));
    QVERIFY(!lpoptions().contains("Default Office_Laser"));
}

void TestDefaultPrinter::emptyNameChangesNothing()
{
    CupsDefaultPrinter cups;
    const QString before = lpoptions();
    QString error;
    QVERIFY(!cups.setDefault(QString(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(lpoptions(), before);
}

QTEST_MAIN(TestDefaultPrinter)
#include "test_default_printer.moc"
