#include "2-db/ContainsIndex.h"

#include "1-platform/WorkProgress.h"
#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace ContainsIndex {

namespace {
const QString kBase = QStringLiteral("Qel_ZuziZozoClientList");

bool indexExists(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return Sql::exec(q, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                     {table()}) &&
           q.next();
}

// "prefix.A, prefix.B, …"
QString listOf(const QString& prefix)
{
    QStringList out;
    for (const QString& column : columns())
        out << prefix + column;
    return out.join(QStringLiteral(", "));
}

QStringList createStatements()
{
    const QString t = table();
    const QString names = listOf(QString());
    // The delete command needs the values the row was indexed with: the old
    // row's, before the update or delete.
    const QString insertNew = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.FID, %3);")
                                  .arg(t, names, listOf(QStringLiteral("new.")));
    const QString deleteOld =
        QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.FID, %3);")
            .arg(t, names, listOf(QStringLiteral("old.")));
    return {
        // detail=full keeps each trigram's place, so a text is looked up as a
        // phrase of its trigrams rather than checked row by row.
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='FID', "
                       "tokenize='trigram case_sensitive 0', detail=full)")
            .arg(t, names, kBase),
        QStringLiteral("CREATE TRIGGER %1_Insert AFTER INSERT ON %2 BEGIN %3 END")
            .arg(t, kBase, insertNew),
        QStringLiteral("CREATE TRIGGER %1_Delete AFTER DELETE ON %2 BEGIN %3 END")
            .arg(t, kBase, deleteOld),
        // Only a change of an indexed column touches the index.
        QStringLiteral("CREATE TRIGGER %1_Update AFTER UPDATE OF FID, %2 ON %3 BEGIN %4 %5 END")
            .arg(t, names, kBase, deleteOld, insertNew),
    };
}

// The rows already in the book go in a slice of FIDs at a time (what a
// 'rebuild' would do in one statement), so that the clerk sees how far the
// one-time work on an older book of a million rows (minutes) has come.
bool fillFromRows(QSqlDatabase& db, QString* error)
{
    constexpr qint64 kSlice = 20000;
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT MAX(FID) FROM %1").arg(kBase), {}, error))
        return false;
    const qint64 last = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    std::optional<WorkProgress> progress;
    if (last > kSlice)
        progress.emplace(QStringLiteral("正在为通讯录建立快速查找索引，请稍候……\n"
                                        "升级后只做这一次，通讯录很大时需要几分钟。"),
                         last);
    const QString statement =
        QStringLiteral(
            "INSERT INTO %1 (rowid, %2) SELECT FID, %2 FROM %3 WHERE FID > ? AND FID <= ?")
            .arg(table(), listOf(QString()), kBase);
    for (qint64 from = 0; from < last; from += kSlice) {
        if (!Sql::exec(q, statement, {from, std::min(from + kSlice, last)}, error))
            return false;
        if (progress)
            progress->step(std::min(from + kSlice, last));
    }
    return true;
}
} // namespace

QString table()
{
    return QStringLiteral("Qel_ZuziZozoClientText");
}

const QStringList& columns()
{
    // Every column a look-up or a filter searches.
    static const QStringList list{
        QStringLiteral("FClientName"),       QStringLiteral("FClientCorpName"),
        QStringLiteral("FClientNameZJF"),    QStringLiteral("FClientCorpZJF"),
        QStringLiteral("FClientNameAltZJF"), QStringLiteral("FClientCorpAltZJF"),
        QStringLiteral("FClientAdd"),        QStringLiteral("FClientID"),
        QStringLiteral("FClientYouBian")};
    return list;
}

bool add(QSqlDatabase& db, QString* error)
{
    if (Dialect::engineOf(db) != DatabaseChoice::Engine::Sqlite || indexExists(db))
        return true;
    {
        // An SQLite built without FTS5: the searches scan as before.
        QSqlQuery q(db);
        if (!Sql::exec(q, "SELECT 1 FROM pragma_module_list WHERE name = 'fts5'") || !q.next())
            return true;
    }
    return Transaction::run(
        db,
        [&](QString* failure) {
            QSqlQuery q(db);
            for (const QString& statement : createStatements())
                if (!Sql::exec(q, statement, {}, failure))
                    return false;
            return fillFromRows(db, failure);
        },
        error);
}

bool BulkAdd::begin(QSqlDatabase& db, QString* error)
{
    m_db = &db;
    if (m_active || Dialect::engineOf(db) != DatabaseChoice::Engine::Sqlite || !indexExists(db))
        return true;
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT COALESCE(MAX(FID), 0) FROM %1").arg(kBase), {},
                   error) ||
        !q.next())
        return false;
    m_from = q.value(0).toLongLong();
    q.finish();
    if (!Sql::exec(q, QStringLiteral("DROP TRIGGER %1_Insert").arg(table()), {}, error))
        return false;
    m_active = true;
    return true;
}

bool BulkAdd::finish(QString* error)
{
    if (!m_active)
        return true;
    QSqlQuery q(*m_db);
    // AUTOINCREMENT: every row added since begin() has a higher FID.
    if (!Sql::exec(q,
                   QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT FID, %2 FROM %3 WHERE FID > ?")
                       .arg(table(), listOf(QString()), kBase),
                   {m_from}, error) ||
        !Sql::exec(q, createStatements().at(1), {}, error))
        return false;
    m_active = false;
    return true;
}

bool present()
{
    if (!Database::isOpen() || Database::isShared())
        return false;
    QSqlDatabase db = Database::SharedConnection();
    return indexExists(db);
}

bool answers(const QStringList& searched, const QString& text)
{
    if (text.toUcs4().size() < 3)
        return false;
    for (const QString& column : searched)
        if (!columns().contains(column))
            return false;
    return present();
}

QString matchExpression(const QStringList& searched, const QString& text)
{
    QString phrase = text;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("{%1} : \"%2\"").arg(searched.join(QLatin1Char(' ')), phrase);
}

} // namespace ContainsIndex
