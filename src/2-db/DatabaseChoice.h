#pragma once

#include <QString>

// Which database this desk works on: its own SQLite file (the default), or a
// shared PostgreSQL database named in settings.ini:
//
//   [database]
//   driver=postgresql
//   host=db.office.lan        (a host name, or the folder of a Unix socket)
//   port=5432
//   name=envelopes
//   user=clerk
//   service=envelopes         (optional: a pg_service.conf entry instead)
//   sslmode=verify-full       (disable, allow, prefer, require, verify-ca, verify-full)
//   sslrootcert=/etc/ssl/certs/office-ca.pem
//   sslcert=…  sslkey=…       (a client certificate, when the server asks for one)
//
// The password is never kept by the program: PostgreSQL's own ~/.pgpass (or
// the service file) supplies it.
struct DatabaseChoice
{
    enum class Engine
    {
        Sqlite,
        Postgres
    };

    Engine engine = Engine::Sqlite;
    QString file; // the SQLite file
    QString host;
    int port = 0; // 0: PostgreSQL's default
    QString name;
    QString user;
    QString service;
    QString sslmode; // empty: libpq's default (prefer)
    QString sslrootcert;
    QString sslcert;
    QString sslkey;
    // Set when [database] names something the program cannot use; the
    // program then opens nothing rather than fall back to another database.
    QString problem;

    // From settings.ini; without a [database] section the desk's own file.
    static DatabaseChoice fromSettings();
    static DatabaseChoice sqliteFile(const QString& file);
    static DatabaseChoice postgres(const QString& host, int port, const QString& name,
                                   const QString& user);

    bool isShared() const { return engine == Engine::Postgres; }
    // "本机数据库 …/QelPostData.mdb" or "共享数据库 envelopes（PostgreSQL，db.office.lan:5432）"
    QString description() const;
    // libpq's connection options that are not host, port, name or user:
    // the desk's name, the service, TLS, and TCP keepalives so that a desk
    // that drops off the network is noticed (and its locks freed) in about a
    // minute rather than hours.
    QString connectOptions() const;
    // The TLS settings as libpq's "key=value" pairs (also for pg_dump).
    QStringList tlsOptions() const;
    // The values sslmode takes.
    static QStringList sslModes();
};
