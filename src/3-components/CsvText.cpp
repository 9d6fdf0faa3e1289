#include "3-components/CsvText.h"

#include <QStringDecoder>

namespace CsvText {

namespace {
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool blank(const QStringList& row)
{
    for (const QString& field : row)
        if (!field.isEmpty())
            return false;
    return true;
}
} // namespace

Encoding detect(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Mark))
        return Encoding::Utf8;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Encoding::Gb18030 : Encoding::Utf8;
}

QString encodingName(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030（GBK）");
}

Table parse(const QByteArray& bytes, Encoding encoding)
{
    QString text;
    if (encoding == Encoding::Utf8) {
        text = QString::fromUtf8(bytes.startsWith(kUtf8Mark) ? bytes.mid(3) : bytes);
    } else {
        QStringDecoder gb("GB18030");
        text = gb.decode(bytes);
    }

    Table table;
    QStringList row;
    QString field;
    bool quoted = false;
    int line = 1;
    int rowLine = 1;
    auto endRow = [&] {
        row << field;
        field.clear();
        if (!blank(row)) {
            table.rows << row;
            table.lines << rowLine;
        }
        row.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                if (c != QLatin1Char('\r'))
                    field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
            rowLine = ++line;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return table;
}

} // namespace CsvText
