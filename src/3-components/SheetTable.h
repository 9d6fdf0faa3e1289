#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a file an import reads: CSV text, an .xls or an .xlsx sheet.
struct SheetTable
{
    QList<QStringList> rows; // rows[0] holds the headings; a row ends at its last filled cell
    QList<int> lines;        // the row number a spreadsheet shows for rows[i], from 1
    // Rows whose cells could not be read as they stand (by index into rows),
    // with the reason: they are refused, never taken with a guessed value (and
    // with refused headings, the whole import is).
    QHash<int, QString> refused;
    // Set when the file as a whole cannot be read; rows are empty then.
    QString error;

    bool ok() const { return error.isEmpty(); }
    // The number of columns: the longest row.
    int width() const;
    // Drops every row and keeps `message` as the file's error.
    void fail(const QString& message);
};
