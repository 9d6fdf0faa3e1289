/*
 * Gives each data-layer test a database of its own, in SQLite or on the test cluster. For
 * PostgreSQL, EngineDatabase holds a ScratchServerDatabase that creates a database when built and
 * drops it when destroyed, both through adminExec(). open() then writes the address to
 * settings.ini and lets the program open it from there. Without a cluster no server database is
 * made and open() returns false, so callers ask skipped() first.
 */
#include "support/EngineDatabase.h"

#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "support/TestAppFolder.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>
#include <memory>

namespace TestCluster {

bool available()
{
    return !qEnvironmentVariableIsEmpty("QEL_PG_SOCKET");
}

QString skipMessage()
{
    return QStringLiteral("no PostgreSQL test cluster (run the tests through scripts/test-env.sh "
                          "with PostgreSQL installed)");
}

DatabaseChoice address(const QString& database)
{
    return DatabaseChoice::postgres(qEnvironmentVariable("QEL_PG_SOCKET"), 5432, database,
                                    qEnvironmentVariable("QEL_PG_USER"));
}

bool adminExec(const QString& sql, QString* error)
{
    // A connection name of its own keeps this apart from the program's connection, which may be
    // open at the same time.
    const QString name = QStringLiteral("admin-") + QUuid::createUuid().toString();
    // The block ends the lifetime of the connection object and the query before removeDatabase();
    // Qt warns that the connection is still in use if any copy is left.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // PostgreSQL can't drop the database a session is connected to, so the statements run from
        // "postgres".
        const DatabaseChoice c = address(QStringLiteral("postgres"));
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setDatabaseName(c.name);
        db.setUserName(c.user);
        ok = db.open();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace TestCluster

// The name has 9 + 16 = 25 characters, well within PostgreSQL's 63, and being lower-case letters,
// digits and underscores it needs no quotes in the SQL.
ScratchServerDatabase::ScratchServerDatabase()
    : m_name(QStringLiteral("qel_test_") +
             QUuid::createUuid().toString(QUuid::Id128).left(16).toLower())
{
    if (!TestCluster::available())
        return;
    QString error;
    m_created = TestCluster::adminExec(QStringLiteral("CREATE DATABASE ") + m_name, &error);
    if (!m_created)
        qWarning() << "cannot create" << m_name << error;
}

ScratchServerDatabase::~ScratchServerDatabase()
{
    if (!m_created)
        return;
    // FORCE below ends sessions still on the database, so the program's own connection is closed
    // properly first.
    if (Database::current().isShared() && Database::current().name == m_name)
        Database::close();
    TestCluster::adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

EngineDatabase::EngineDatabase(TestAppFolder& app, const QString& engine)
    : m_app(app), m_postgres(engine == QLatin1String("postgresql"))
{
    // m_server stays null for SQLite and when there is no cluster; the other methods go by it.
    if (m_postgres && TestCluster::available()) {
        m_owned = std::make_unique<ScratchServerDatabase>();
        m_server = m_owned.get();
    }
}

DatabaseChoice EngineDatabase::choice() const
{
    return m_server ? m_server->choice() : DatabaseChoice::sqliteFile(m_app.databaseFile());
}

void EngineDatabase::writeSettings() const
{
    if (!m_server)
        return;
    QDir().mkpath(QFileInfo(AppPaths::settingsFile()).absolutePath());
    // Its destructor writes the file at the end of this method, so the settings are on disk before
    // open() goes on to OpenDatabase().
    QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
    const DatabaseChoice c = choice();
    ini.setValue(QStringLiteral("database/driver"), QStringLiteral("postgresql"));
    ini.setValue(QStringLiteral("database/host"), c.host);
    ini.setValue(QStringLiteral("database/port"), c.port);
    ini.setValue(QStringLiteral("database/name"), c.name);
    ini.setValue(QStringLiteral("database/user"), c.user);
}

bool EngineDatabase::open()
{
    if (!m_postgres)
        return m_app.openDatabase();
    if (!m_server || !m_server->created())
        return false;
    writeSettings();
    QString error;
    const bool ok = Database::OpenDatabase(&error);
    if (!ok)
        qWarning() << error;
    return ok;
}
