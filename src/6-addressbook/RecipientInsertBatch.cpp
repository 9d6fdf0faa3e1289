/*
 * Collects new recipients and inserts them with one statement of many rows. add() queues a row's
 * values with its key, holds() asks for that key, and write() binds everything waiting, collects
 * the new FIDs and empties both the rows and the keys. The caller checks isFull() after each add()
 * and calls write() once more at the end.
 */
#include "6-addressbook/RecipientInsertBatch.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

// The null character keeps the two parts apart: AB with C and A with BC would otherwise share the
// key abc.
QString RecipientInsertBatch::keyOf(const QString& name, const QString& organisation)
{
    return name.toLower() + QChar(0) + organisation.toLower();
}

void RecipientInsertBatch::add(const QVariantList& values, const QString& name,
                               const QString& organisation)
{
    m_rows << values;
    m_keys.insert(keyOf(name, organisation));
}

bool RecipientInsertBatch::holds(const QString& name, const QString& organisation) const
{
    return m_keys.contains(keyOf(name, organisation));
}

bool RecipientInsertBatch::prepare(QSqlQuery* insert, qsizetype rows, QString* failure)
{
    QStringList values;
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < rows; ++i)
        values << row;
    *insert = QSqlQuery(Database::SharedConnection());
    insert->setForwardOnly(true);
    if (!insert->prepare(
            QStringLiteral("INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, "
                           "FClientNameZJF, FClientChengHu, FClientCorpName, FClientCorpZJF, "
                           "FClientAdd, FClientPhone, FClientYouBian, FClientNameAltZJF, "
                           "FClientCorpAltZJF) VALUES ") +
            values.join(QStringLiteral(", ")) + QStringLiteral(" RETURNING FID"))) {
        *failure = Sql::failure(insert->lastError());
        return false;
    }
    return true;
}

bool RecipientInsertBatch::write(QList<int>* written, QString* failure)
{
    if (m_rows.isEmpty())
        return true;
    QSqlQuery partial;
    // Only a batch of exactly kRowsPerStatement rows fits the statement that is kept; any other
    // size is prepared afresh.
    const bool full = m_rows.size() == kRowsPerStatement;
    if (full && !m_fullPrepared) {
        if (!prepare(&m_full, kRowsPerStatement, failure))
            return false;
        m_fullPrepared = true;
    }
    if (!full && !prepare(&partial, m_rows.size(), failure))
        return false;
    QSqlQuery& insert = full ? m_full : partial;
    // Positions run on across the rows, 0 to 549 for a full batch of 50 rows with eleven values. A
    // row with too few values would shift all those after it.
    int at = 0;
    for (const QVariantList& values : std::as_const(m_rows))
        for (const QVariant& v : values)
            insert.bindValue(at++, v);
    if (!insert.exec()) {
        *failure = Sql::failure(insert.lastError());
        return false;
    }
    while (insert.next())
        *written << insert.value(0).toInt();
    insert.finish();
    m_rows.clear();
    m_keys.clear();
    return true;
}
