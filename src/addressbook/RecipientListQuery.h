#pragma once

#include <QString>
#include <QStringList>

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

bool deleteRecipient(int fid, QString* error);

// Copies rows of grid texts (columns 1..9 each) into Qel_MorvastelAll in one
// transaction: either every row is copied or none.
bool copyToMorvastel(const QList<QStringList>& rows, QString* error);

} // namespace RecipientListQuery
