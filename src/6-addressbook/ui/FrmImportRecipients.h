#pragma once

#include "3-components/CsvText.h"
#include "3-components/SheetLimits.h"

#include <QDialog>
#include <QList>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QScrollArea;
class QLabel;
class QTableWidget;

// 导入收信人: a CSV, .xls or .xlsx file into the address book. The window shows the file's
// encoding (switchable), which field each column fills (matched by heading,
// changeable) and the first rows, then imports in one transaction and lists
// the rows it refused with their line and reason. The file is read in the
// background, with its progress and 取消, so the window answers meanwhile.
class FrmImportRecipients : public QDialog
{
    Q_OBJECT
public:
    explicit FrmImportRecipients(QWidget* parent = nullptr);

    // Reads the file and shows it; false (and a message) when it cannot be read.
    bool openFile(const QString& path);
    void chooseFile();
    void importRows();

    int importedRows() const { return m_imported; }

private:
    // Runs `read` on a thread of its own while a progress box (ReadProgress)
    // offers 取消; the table read, or its error (empty when cancelled).
    SheetTable readInBackground(const std::function<SheetTable(SheetLimits::Budget*)>& read);
    bool decode();
    void showPreview();

    QLabel* m_file;
    QComboBox* m_encoding;
    QComboBox* m_duplicates;
    QScrollArea* m_mappingScroll;
    QWidget* m_mappingArea;
    QHBoxLayout* m_mappingRow;
    QList<QComboBox*> m_mapping;
    QTableWidget* m_preview;
    QByteArray m_bytes;
    QString m_path;
    CsvText::Table m_table;
    int m_imported = 0;
    bool m_fromSheet = false;
};
