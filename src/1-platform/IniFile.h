#pragma once

#include <QString>
#include <QStringList>

// A settings.ini read and written line by line, so that what an
// administrator wrote stays as written: comments, blank lines, the order of
// sections and every key the program does not own. Values are read as
// QSettings writes them (a quoted value may hold ; , and \" escapes; an
// unquoted one ends at a ; comment). Keys are "section/name".
class IniFile
{
public:
    explicit IniFile(const QString& path);

    bool exists() const { return m_exists; }
    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& defaultValue = QString()) const;

    // Changes the key's line in place, or adds it at the end of its section
    // (a new section at the end of the file).
    void setValue(const QString& key, const QString& value);
    // Writes the file through a temporary file; the folder is created.
    bool save(QString* error = nullptr) const;

private:
    int sectionStart(const QString& section) const; // the header's line, -1 when none
    int keyLine(const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_exists = false;
};
