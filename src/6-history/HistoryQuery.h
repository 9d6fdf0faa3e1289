#pragma once

#include "3-components/GridRowSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

// The statements of the history list. The filter column is always one of the
// six known columns; the text and the dates are bound values.
namespace HistoryQuery {

inline const QString kPosted = QStringLiteral("信件已寄出");
inline const QString kNotPosted = QStringLiteral("信件未寄出");

// The condition entries of the condition box, in order.
QStringList conditionEntries();
// The column a condition entry filters on; empty when the text is no entry.
QString columnForCondition(const QString& entry);

struct Filter
{
    QString column; // empty: no text condition can be built
    QString text;   // used trimmed, matched as plain characters
    bool useText = false;
    bool useDates = false;
    QDate start, end; // both included
};

// A statement and the values for its ? placeholders, for a grid to run.
struct Statement
{
    QString sql;
    QVariantList values;
};

// The statements of the full list and of a filtered list; false with
// *error when the filter cannot be turned into one.
Statement fullListStatement();
bool filteredStatement(const Filter& filter, Statement* statement, QString* error);

// The list a statement of fullListStatement or filteredStatement shows: its
// FIDs are read now, the rows as they are shown, and a caption sort is the
// database's order of the column.
bool listSource(const Statement& statement, GridRowSource* source, QString* error);
// The same for a filter (the full list when it has no condition); a text
// condition alone is answered from the columns in memory (HistoryTextIndex).
bool listSource(const Filter& filter, GridRowSource* source, QString* error);

// The first `count` rows of the full list, read without reading the rest: a
// long history shows its first screen at once.
bool firstRows(int count, GridRowSource* source, QString* error);

// Runs the full list (no filter) or a filtered list on the shared
// connection; false with *error on failure.
bool runFullList(QSqlQuery& query, QString* error);
bool runFiltered(QSqlQuery& query, const Filter& filter, QString* error);

// Whether any envelope has been saved (cheaper than counting them).
bool anySaved();

bool setPosted(int fid, bool posted, QString* error);
bool deleteOne(int fid, QString* error);
bool deleteAll(QString* error);

} // namespace HistoryQuery
