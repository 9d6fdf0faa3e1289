#pragma once

#include "6-envelope/ui/PrinterAccess.h"

#include <QString>
#include <QStringList>

// Puts a PDF file in the place of every printer queue while it lives: what
// would go to a queue goes to file() (set it before each print); a PDF file
// chosen in the print dialog stays that file. Its queues are the system's, or
// one stand-in where the machine has none. Installed through
// PrinterAccess::setTarget, as the platform backends are; the target it
// replaced comes back when it goes.
class PdfPrintTarget : public PrintTargetBackend
{
public:
    explicit PdfPrintTarget(QString file = QString());
    ~PdfPrintTarget() override;
    PdfPrintTarget(const PdfPrintTarget&) = delete;
    PdfPrintTarget& operator=(const PdfPrintTarget&) = delete;

    QString file() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }
    QStringList queueNames() override { return queues; }
    std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice) override;

    QStringList queues;
    int made = 0; // printers asked for
    PrintChoice lastChoice;

private:
    QString m_file;
    PrintTargetBackend* m_replaced;
};

// Says which printer queues there are while it lives (none, or the system's
// with a stand-in where the machine has none) and prints as the program does.
class InstalledQueues : public PrintTargetBackend
{
public:
    explicit InstalledQueues(QStringList names = systemOrStandIn());
    ~InstalledQueues() override;
    InstalledQueues(const InstalledQueues&) = delete;
    InstalledQueues& operator=(const InstalledQueues&) = delete;

    QStringList queueNames() override { return m_names; }
    std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice) override;

    // The system's queues, or one stand-in name when there are none.
    static QStringList systemOrStandIn();

private:
    QStringList m_names;
    PrintTargetBackend* m_replaced;
};
