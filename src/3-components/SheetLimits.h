#pragma once

#include "3-components/SheetTable.h"

#include <QString>
#include <atomic>
#include <functional>

// How much of a file an import reads, checked while it reads, so that no file
// a clerk picks can exhaust the memory or the time of the program. Meeting a
// limit ends the reading with a message naming the part of the file, the row
// and the limit; nothing of the file is imported then.
namespace SheetLimits {

// Columns past these are not read: a recipient has seven fields.
constexpr int Columns = 256;
constexpr int Rows = 1048576; // as many as a sheet of Excel holds
// The most a cell of Excel holds, and more than any field of a recipient needs.
constexpr int CellChars = 32767;
// Filled cells held in memory for the whole file (about 60 bytes each).
constexpr qint64 Cells = 2097152;
// Characters of text held in memory for the whole file (two bytes each).
constexpr qint64 TextChars = 48LL << 20;
// The parts of an .xlsx package unpacked, all together; a CSV file's size.
constexpr qint64 Bytes = 32LL << 20;
// Processor time of the reading thread: any file of up to 10 MB is read or
// refused within 10 s.
constexpr int Seconds = 8;
// Of the XML of an .xlsx package: attributes on one element, the length of
// one tag, entries of the shared-string table and of the style sheet.
constexpr int Attributes = 1000;
constexpr int TagBytes = 1 << 20;
constexpr int SharedStrings = 2097152;
constexpr int Styles = 65536;

// "工作表 xl/worksheets/sheet1.xml 第 3 行：单元格超过 32,767 个字符的上限，…"
QString exceeded(const QString& part, const QString& where, const QString& limit);
// The same shape for a file whose structure is broken: "CSV 文件 第 3 行：…，文件没有导入。"
QString broken(const QString& part, const QString& where, const QString& reason);
// 1048576 as "1,048,576".
QString figure(qint64 n);
// "第 3 行"; empty for 0 (nowhere in particular).
QString rowText(qint64 row);
QString cellLimit();
QString rowLimit();
QString cellsLimit();
QString textLimit();
QString bytesLimit();
QString timeLimit();
// What the reader says when it was cancelled.
QString cancelled();

// The time, the cells and the cancel button of one reading, used by the one
// thread that reads. The time counted is that thread's processor time, so a
// busy computer does not refuse a file that a quiet one reads.
class Budget
{
public:
    // progress(permille) is told how far the reading has come.
    explicit Budget(const std::atomic<bool>* cancel = nullptr,
                    std::function<void(int)> progress = {});

    bool timeLeft() const;
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    // False once more than Cells filled cells are held.
    bool takeCell() { return ++m_cells <= Cells; }
    // False once more than TextChars characters are held.
    bool takeText(qsizetype chars) { return (m_chars += chars) <= TextChars; }
    void progress(qint64 done, qint64 total);

private:
    const std::atomic<bool>* m_cancel;
    std::function<void(int)> m_progress;
    mutable qint64 m_startNs = -1; // the reading thread's processor time at its first check
    qint64 m_cells = 0;
    qint64 m_chars = 0;
    int m_lastPermille = -1;
};

} // namespace SheetLimits
