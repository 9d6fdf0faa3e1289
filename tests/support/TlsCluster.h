#pragma once

#include "2-db/DatabaseChoice.h"

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL cluster of the test's own, as an office server is: listening
// on 127.0.0.1 (a free port), passwords checked with scram-sha-256, TLS with
// a self-signed certificate for "localhost" made by the test. Unlike the
// cluster of scripts/test-env.sh it may be stopped and started. Roles log in
// with passwords from a .pgpass file of the test (PGPASSFILE), as a desk's
// would; the superuser works through the cluster's Unix socket.
class TlsCluster
{
public:
    TlsCluster();
    ~TlsCluster();

    // initdb, certificate, start; false (and why) when the server programs
    // or openssl are missing.
    bool start(QString* why);
    bool stop();
    bool startAgain();

    int port() const { return m_port; }
    QString certificate() const; // the server's certificate (its own CA)
    QString socketFolder() const { return m_dir.path(); }
    QString log() const;

    // Runs SQL as the superuser in database (psql, through the socket).
    bool superuser(const QString& sql, const QString& database = QStringLiteral("postgres"),
                   QString* output = nullptr);
    // Runs a psql script file as the superuser with -v variables.
    bool runScript(const QString& file, const QStringList& variables, QString* output);
    // A login role with a password, written into the test's .pgpass.
    bool addLoginRole(const QString& role, const QString& options = QString());

    // The address a desk's [database] section names (over TCP, 127.0.0.1).
    DatabaseChoice address(const QString& database, const QString& user) const;

private:
    bool asOwner(const QString& program, const QStringList& arguments, QString* output = nullptr);

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_owner; // the account the server runs as
    int m_port = 0;
    bool m_running = false;
};

// Writes [database] of the test program folder's settings.ini.
void writeDatabaseSettings(const DatabaseChoice& choice);
