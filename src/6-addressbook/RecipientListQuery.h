#pragma once

#include "3-components/GridRowSource.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QSqlQuery;

// The statements of the recipient list. The filter column is always one of
// the seven known columns; the filter text is a bound LIKE value matched as
// plain characters anywhere in the column.
namespace RecipientListQuery {

// Grid columns (from 1) of the list's query.
enum Column
{
    ClientId = 1,
    Name,
    NameCode,
    FormOfAddress,
    Organisation,
    OrganisationCode,
    Address,
    Phone,
    PostalCode,
    Fid,
    ColumnCount = Fid
};

// The captions of the ten columns, in grid order ("FID" last).
QStringList captions();

// The condition entries of the condition box, in order.
QStringList conditionEntries();
// The column a condition entry filters on; empty when the text is no entry.
QString columnForCondition(const QString& entry);

// Every recipient, ordered by FID.
bool runFullList(QSqlQuery& query, QString* error);
// The recipients whose `column` contains `text` (trimmed), ordered by FID.
bool runFiltered(QSqlQuery& query, const QString& column, const QString& text, QString* error);

// The FIDs of every recipient the list shows: all of them when `column` is
// empty or `text` is blank, else those whose `column` contains `text`; read
// from the database, not from the rows a grid has loaded.
bool matchingFids(const QString& column, const QString& text, QList<int>* fids, QString* error);
// The FIDs, in order, of the recipients whose `column` contains `text`
// (trimmed): the rows of runFiltered, found in the column held in memory
// (RecipientTextIndex). False with *error for a column that is none of the
// seven.
bool filteredFids(const QString& column, const QString& text, QList<int>* fids, QString* error);
// The list's first screen at once: the first `limit` matches in FID order
// (the beginning of filteredFids), *complete when they are every match. The
// rest: from filteredFids at once when filterInMemory, else once the column,
// read in the background meanwhile, is in memory (whenColumnRead then calls
// fn while context lives).
bool firstFilteredFids(const QString& column, const QString& text, int limit, QList<int>* fids,
                       bool* complete, QString* error);
void whenColumnRead(QObject* context, std::function<void()> fn);
// Whether filteredFids answers without reading the database's column.
bool filterInMemory(const QString& column);
// Starts reading a filter column in the background (its condition chosen).
void prepareFilter(const QString& column);

// The list over the recipients `fids`, in that order: rows are read by FID as
// they are shown, and a caption sort is the database's order of the column.
GridRowSource listSource(const QList<int>& fids);
// Every FID in the full list's order.
bool allFids(QList<int>* fids, QString* error);
// Whether any recipient is stored (cheaper than counting them).
bool anyStored();

bool deleteRecipient(int fid, QString* error);

// Copies rows of grid texts (columns 1..9 each) into Qel_MorvastelAll in one
// transaction: either every row is copied or none.
bool copyToMorvastel(const QList<QStringList>& rows, QString* error);

} // namespace RecipientListQuery
