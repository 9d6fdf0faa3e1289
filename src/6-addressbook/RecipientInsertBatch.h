#pragma once

#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// New recipients of an import written many to a statement. On SQLite every
// statement that fires the contains-index's trigger writes the index's
// pending terms out as a new segment, which later writes merge again: a
// thousand rows written one by one cost several times what a few
// statements of many rows do. Not many more than 50: Qt's SQLite driver binds
// each parameter by looking its name up among all of them.
class RecipientInsertBatch
{
public:
    static constexpr int kRowsPerStatement = 50;

    // A row to insert, its values in the order of the insert's columns
    // (FClientID, FClientName, FClientNameZJF, FClientChengHu,
    // FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone,
    // FClientYouBian, FClientNameAltZJF, FClientCorpAltZJF).
    void add(const QVariantList& values, const QString& name, const QString& organisation);
    // Whether a row that may be the same recipient waits to be written: the
    // same name and organisation without case (more widely than any column
    // compares, so such a row is written before the next one is looked up).
    bool holds(const QString& name, const QString& organisation) const;
    bool isFull() const { return m_rows.size() >= kRowsPerStatement; }
    // Writes the waiting rows in their order and appends their new FIDs to
    // *written. On failure *failure says why and the rows stay waiting.
    bool write(QList<int>* written, QString* failure);

private:
    static QString keyOf(const QString& name, const QString& organisation);
    static bool prepare(QSqlQuery* insert, qsizetype rows, QString* failure);

    QList<QVariantList> m_rows;
    QSet<QString> m_keys;
    // The statement for a full batch, prepared once: SQLite parses a
    // statement of many rows for longer than it takes to write them.
    QSqlQuery m_full;
    bool m_fullPrepared = false;
};
