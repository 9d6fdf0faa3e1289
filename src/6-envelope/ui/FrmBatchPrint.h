#pragma once

#include "6-addressbook/BatchQueue.h"
#include "6-envelope/Envelope.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PrintChoice.h"

#include <QDialog>
#include <QImage>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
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
    void showPreview(); // the selected envelope in 打印预览
    // Asks where (the print dialog): a printer, one job per envelope, or a PDF
    // file, one page per envelope.
    void printOnPrinter();

    int queuedRows() const { return int(m_entries.size()); }

    // What 打印预览 shows: the selected queued envelope on the batch's layout
    // over the type's picture. False when nothing is selected or no type.
    bool previewOfSelected(Envelope* envelope);
    const LayoutWorkingCopy& layout() const { return m_layout; }
    QImage envelopePicture() const { return m_picture; }

Q_SIGNALS:
    // Answered by whoever opened the window (the Navigator), as FrmPost's.
    void previewRequested();

private:
    void fillSenders();
    bool loadLayout();
    // Each tells the operator when it does not hold.
    bool queueNotEmpty();
    bool senderChosen();
    // The one place a batch reaches the printer.
    void printBatch(const PrintChoice& choice);
    QList<qint64> selectedRowIds() const;

    QTableWidget* m_list;
    QComboBox* m_senders;
    QCheckBox* m_saveToHistory;
    QLabel* m_count;
    QImage m_picture;
    QList<BatchQueue::Entry> m_entries;
    LayoutWorkingCopy m_layout;
    int m_loadedPostId = -1;
};
