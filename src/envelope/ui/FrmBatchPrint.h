#pragma once

#include "addressbook/BatchQueue.h"
#include "envelope/LayoutWorkingCopy.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QTableWidget;

// 批量打印: the batch queue, printed in one run with one envelope type and
// sender profile. What is printed leaves the queue; what is left after a
// cancel, an error or a crash is printed by the next run.
class FrmBatchPrint : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBatchPrint(QWidget* parent = nullptr);

    // Commands.
    void reloadQueue();
    void removeSelected();
    void clearQueue();
    void showPreview();
    void printOnPrinter(); // the default printer, one job per envelope
    void printToPdf();     // one file, one page per envelope

    int queuedRows() const { return int(m_entries.size()); }

private:
    void fillSenders();
    bool loadLayout();
    // The one place a batch reaches the printer.
    void printBatch(QPrinter* printer);
    QList<qint64> selectedRowIds() const;

    QTableWidget* m_list;
    QComboBox* m_senders;
    QCheckBox* m_saveToHistory;
    QLabel* m_preview;
    QLabel* m_count;
    QList<BatchQueue::Entry> m_entries;
    LayoutWorkingCopy m_layout;
    int m_loadedPostId = -1;
};
