/*
 * Holds a settings file as a list of text lines and looks keys up by scanning that list on each
 * call, so there is no second copy of the values to keep in step. Reading goes from keyLine to the
 * text after the first = and through parsedValue; setValue goes the other way through written and
 * then replaces or inserts a single line. Changes stay in memory until save writes the whole list
 * out.
 */
#include "1-platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cctype>

namespace {
bool isHeader(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// "section/name" → section and the name as QSettings writes a nested one.
void split(const QString& key, QString* section, QString* name)
{
    // Only the first slash separates the section: "print/a/b" gives section print and name a\b,
    // while "a" alone gives section General.
    const int slash = key.indexOf(QLatin1Char('/'));
    *section = slash < 0 ? QStringLiteral("General") : key.left(slash);
    *name = slash < 0 ? key : key.mid(slash + 1);
    name->replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The value part of a line, as QSettings reads it.
QString parsedValue(const QString& raw)
{
    QString out;
    bool quoted = false;
    bool sawQuote = false; // blanks inside quotes are the value's own
    const QString text = raw.trimmed();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            sawQuote = true;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('x')) {
            // QSettings writes some characters as \xHHHH.
            int end = i + 2;
            // Takes at most four hex digits, so \x5b8b becomes 宋. A character outside Latin-1
            // turns into 0 here and ends the number.
            while (end < text.size() && end < i + 6 &&
                   isxdigit(static_cast<unsigned char>(text.at(end).toLatin1())))
                ++end;
            out += QChar(char16_t(text.mid(i + 2, end - i - 2).toUInt(nullptr, 16)));
            // The loop's own ++i then moves on to the first character after the digits.
            i = end - 1;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                   : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                              : next;
        } else if (c == QLatin1Char(';') && !quoted) {
            // An unquoted semicolon starts a comment: "12 ; note" gives 12, the blank before it
            // going in the final trim.
            break;
        } else {
            out += c;
        }
    }
    return sawQuote ? out : out.trimmed();
}

// The counterpart of parsedValue: what it would cut, trim or take for an escape is put in quotes.
// a;b is stored as "a;b" and C:\dir as "C:\\dir"; an empty value becomes a pair of quotes.
QString written(const QString& value)
{
    bool plain = !value.isEmpty() && value.trimmed() == value;
    for (const QChar c : value)
        if (QStringLiteral(";,\"\\=#\n\r\t").contains(c))
            plain = false;
    if (plain)
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        // Adds only the escaping backslash; the character itself follows from the last branch
        // below.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out + QLatin1Char('"');
}
} // namespace

// A file that cannot be opened leaves no lines and exists() false; setValue and save still work
// and then create it.
IniFile::IniFile(const QString& path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QString text = QString::fromUtf8(file.readAll());
    // Lines are kept without carriage returns, so a file with Windows line ends is saved with
    // plain line feeds.
    text.remove(QLatin1Char('\r'));
    m_lines = text.split(QLatin1Char('\n'));
    // The final line feed yields one empty entry. It is dropped because save adds that line feed
    // again; otherwise the file would grow by a blank line with each save.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

// The name must match exactly, case included. If a section appears twice the first header wins, so
// new keys go there.
int IniFile::sectionStart(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (isHeader(t) && t.mid(1, t.size() - 2).trimmed() == section)
            return i;
    }
    return -1;
}

// Finds the first line that sets the key, or -1. A section split over several headers is searched
// in all its parts.
int IniFile::keyLine(const QString& key) const
{
    QString section, name;
    split(key, &section, &name);
    // Lines above the first header count as General, the section that split gives to a key without
    // a slash.
    QString current = QStringLiteral("General");
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (isHeader(t)) {
            current = t.mid(1, t.size() - 2).trimmed();
            continue;
        }
        if (current != section || isComment(t))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        // With eq > 0 a line without = or with nothing before it is no key.
        if (eq > 0 && t.left(eq).trimmed().compare(name, Qt::CaseSensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& key) const
{
    return keyLine(key) >= 0;
}

QString IniFile::value(const QString& key, const QString& defaultValue) const
{
    const int line = keyLine(key);
    if (line < 0)
        return defaultValue;
    const QString& text = m_lines.at(line);
    return parsedValue(text.mid(text.indexOf(QLatin1Char('=')) + 1));
}

void IniFile::setValue(const QString& key, const QString& value)
{
    QString section, name;
    split(key, &section, &name);
    const QString line = name + QLatin1Char('=') + written(value);
    const int existing = keyLine(key);
    if (existing >= 0) {
        m_lines[existing] = line;
        return;
    }
    const int start = sectionStart(section);
    if (start < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return;
    }
    // After the section's last key, before the blank lines and comments
    // that lead to the next section.
    int end = start + 1;
    while (end < m_lines.size() && !isHeader(m_lines.at(end).trimmed()))
        ++end;
    int insertAt = end;
    while (insertAt > start + 1) {
        const QString t = m_lines.at(insertAt - 1).trimmed();
        if (!t.isEmpty() && !isComment(t))
            break;
        --insertAt;
    }
    m_lines.insert(insertAt, line);
}

bool IniFile::save(QString* error) const
{
    // The result is not looked at here: without the folder, the open below fails and reports the
    // error.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write((m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // The old file is replaced only at this point, so a failed write leaves it as it was. commit
    // also reports errors of the write above.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
