/*
 * Guesses the encoding of CSV bytes and splits them into a table of rows in a single pass over the
 * decoded text. The scanner keeps the current field, the current row and a quoted flag; a comma
 * hands the field to endField, a line end hands the row to endRow. Both helpers check limits and
 * may record a failure, which stops the loop. Undecodable bytes only mark their own row as
 * refused, while a failure is reported for the whole table.
 */
#include "3-components/CsvText.h"

#include <QStringDecoder>

namespace CsvText {

namespace {
const QByteArray kUtf8Mark("\xEF\xBB\xBF");
constexpr QChar kReplacement(0xFFFD); // what a decoder puts for bytes it cannot read
constexpr qsizetype kCheckEvery = 1 << 16;

QString csvPart()
{
    return QStringLiteral("CSV 文件");
}
} // namespace

Encoding detect(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Mark))
        return Encoding::Utf8;
    // Stateless makes a character cut off at the end of the bytes count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily: the assignment to a QString runs it, so hasError() means something
    // only afterwards.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Encoding::Gb18030 : Encoding::Utf8;
}

QString encodingName(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030（GBK）");
}

Table parse(const QByteArray& bytes, Encoding encoding, SheetLimits::Budget* budget)
{
    using namespace SheetLimits;
    Budget ownBudget;
    if (!budget)
        budget = &ownBudget;
    Table table;
    if (bytes.size() > Bytes) {
        table.fail(exceeded(csvPart(), QString(), bytesLimit()));
        return table;
    }
    QString text;
    if (encoding == Encoding::Utf8) {
        text = QString::fromUtf8(bytes.startsWith(kUtf8Mark) ? bytes.mid(3) : bytes);
    } else {
        QStringDecoder gb("GB18030");
        text = gb.decode(bytes);
    }
    const QString badBytes = QStringLiteral("含有 %1 编码中无效的字节（请检查所选的文字编码）")
                                 .arg(encodingName(encoding));

    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false; // a quote opens a quoted field only as its first character
    bool undecodable = false;
    qint64 record = 1;    // the spreadsheet's row number of the record being read
    qint64 quoteLine = 0; // where an open quote began
    bool filled = false;
    QString failure;
    auto endField = [&] {
        if (row.size() < Columns) {
            if (!field.isEmpty()) {
                filled = true;
                if (!budget->takeCell())
                    failure = exceeded(csvPart(), rowText(record), cellsLimit());
                else if (!budget->takeText(field.size()))
                    failure = exceeded(csvPart(), rowText(record), textLimit());
            }
            row << field;
        }
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // Only a filled row can break the limit, so blank lines after the last allowed row do not
        // fail the file.
        if (filled && record > Rows)
            failure = exceeded(csvPart(), rowText(record), rowLimit());
        if (filled && failure.isEmpty()) {
            // Trailing empty fields go: a,,b,, is stored as a, an empty field and b.
            while (!row.isEmpty() && row.constLast().isEmpty())
                row.removeLast();
            // The key is the index the row is about to get, so this comes before the append.
            if (undecodable)
                table.refused.insert(int(table.rows.size()), badBytes);
            table.rows << row;
            table.lines << int(record);
        }
        row.clear();
        filled = false;
        undecodable = false;
        ++record;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && failure.isEmpty(); ++i) {
        if (i % kCheckEvery == 0) {
            budget->progress(i, n);
            if (budget->cancelled())
                failure = SheetLimits::cancelled();
            else if (!budget->timeLeft())
                failure = exceeded(csvPart(), rowText(record), timeLimit());
        }
        const QChar c = text[i];
        if (c == kReplacement)
            undecodable = true;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one: "a""b" gives a"b.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c != QLatin1Char('\r')) {
                // Carriage returns are left out, so a CR LF inside quotes becomes a single line
                // feed.
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            quoteLine = record;
        } else if (c == QLatin1Char(',')) {
            endField();
            continue;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
            continue;
        } else {
            field += c;
        }
        fieldStarted = true;
        if (field.size() > CellChars && row.size() < Columns)
            failure = exceeded(csvPart(), rowText(record), cellLimit());
    }
    if (failure.isEmpty() && quoted)
        failure = broken(csvPart(), rowText(quoteLine),
                         QStringLiteral("这一行开始的引号直到文件末尾都没有结束"));
    // The last record may lack a line end. A non-empty row covers a text ending in a comma, whose
    // last field never started.
    if (failure.isEmpty() && (fieldStarted || !row.isEmpty()))
        endRow();
    // Tested again because the closing endRow can fail too.
    if (!failure.isEmpty()) {
        table.fail(failure);
        return table;
    }
    budget->progress(n, n);
    return table;
}

} // namespace CsvText
