#pragma once

#include "2-db/DatabaseChoice.h"

#include <QString>
#include <memory>

class TestAppFolder;

// The private PostgreSQL cluster that scripts/test-env.sh starts for the test
// run (QEL_PG_SOCKET, QEL_PG_USER). Without it the PostgreSQL rows skip.
namespace TestCluster {
bool available();
QString skipMessage();
// The cluster's address with the given database name.
DatabaseChoice address(const QString& database);
// Runs one statement on the cluster's maintenance database "postgres".
bool adminExec(const QString& sql, QString* error = nullptr);
} // namespace TestCluster

// A new, empty database on the test cluster, dropped (with any connection
// still on it) when the object goes.
class ScratchServerDatabase
{
public:
    ScratchServerDatabase();
    ~ScratchServerDatabase();
    bool created() const { return m_created; }
    QString name() const { return m_name; }
    DatabaseChoice choice() const { return TestCluster::address(m_name); }

private:
    QString m_name;
    bool m_created = false;
};

// The data-layer tests run once per engine: _data rows "sqlite" and
// "postgresql", a column "engine".
void addEngineRows();

// Opens a fresh database of the given engine for the test program folder the
// way the program does: for "postgresql", settings.ini names a new database on
// the test cluster ([database] driver=postgresql, host, port, name, user) and
// Database::OpenDatabase sets it up on first start.
class EngineDatabase
{
public:
    EngineDatabase(TestAppFolder& app, const QString& engine);
    bool isPostgres() const { return m_postgres; }
    bool skipped() const { return m_postgres && !TestCluster::available(); }
    bool open();
    // Names the database in settings.ini without opening it.
    void writeSettings() const;
    DatabaseChoice choice() const;

private:
    TestAppFolder& m_app;
    bool m_postgres;
    ScratchServerDatabase* m_server = nullptr;
    std::unique_ptr<ScratchServerDatabase> m_owned;
};

// In a test function with an "engine" column: opens the row's database or
// skips the row when it needs the cluster and there is none.
#define OPEN_ENGINE_DATABASE(app, var)                                                             \
    QFETCH(QString, engine);                                                                       \
    EngineDatabase var(app, engine);                                                               \
    if (var.skipped())                                                                             \
        QSKIP(qPrintable(TestCluster::skipMessage()));                                             \
    QVERIFY(var.open())
