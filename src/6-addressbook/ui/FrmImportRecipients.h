#pragma once

#include "3-components/CsvText.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QTableWidget;

// 导入收信人: a CSV, .xls or .xlsx file into the address book. The window shows the file's
// encoding (switchable), which field each column fills (matched by heading,
// changeable) and the first rows, then imports in one transaction and lists
// the rows it refused with their line and reason.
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
    void decode();
    void showPreview();

    QLabel* m_file;
    QComboBox* m_encoding;
    QComboBox* m_duplicates;
    QWidget* m_mappingArea;
    QHBoxLayout* m_mappingRow;
    QList<QComboBox*> m_mapping;
    QTableWidget* m_preview;
    QByteArray m_bytes;
    CsvText::Table m_table;
    int m_imported = 0;
    bool m_fromSheet = false;
};
