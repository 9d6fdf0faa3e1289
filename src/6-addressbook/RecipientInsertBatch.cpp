#include "6-addressbook/RecipientInsertBatch.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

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

bool RecipientInsertBatch::write(QList<int>* written, QString* failure)
{
    if (m_rows.isEmpty())
        return true;
    QStringList rows;
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        rows << row;
    QSqlQuery insert(Database::SharedConnection());
    insert.setForwardOnly(true);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, "
                           "FClientNameZJF, FClientChengHu, FClientCorpName, FClientCorpZJF, "
                           "FClientAdd, FClientPhone, FClientYouBian, FClientNameAltZJF, "
                           "FClientCorpAltZJF) VALUES ") +
            rows.join(QStringLiteral(", ")) + QStringLiteral(" RETURNING FID"))) {
        *failure = Sql::failure(insert.lastError());
        return false;
    }
    for (const QVariantList& values : std::as_const(m_rows))
        for (const QVariant& v : values)
            insert.addBindValue(v);
    if (!insert.exec()) {
        *failure = Sql::failure(insert.lastError());
        return false;
    }
    while (insert.next())
        *written << insert.value(0).toInt();
    m_rows.clear();
    m_keys.clear();
    return true;
}
