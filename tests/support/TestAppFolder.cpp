/*
 * Gives a test its own temporary program folder and resets process-wide state around it. The
 * constructor clears the shared state and points AppPaths at the folder, openDatabase() opens the
 * database inside it, and the destructor closes that database. The free functions work on the
 * shared connection, so they expect it to be open.
 */
#include "support/TestAppFolder.h"

#include "1-platform/AppPaths.h"
#include "1-platform/FontSubstitutes.h"
#include "1-platform/NetworkState.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "5-settings/CommonVar.h"
#include "7-app/ui/ProgramExit.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

TestAppFolder::TestAppFolder(bool withPictures)
{
    FontSubstitutes::install();
    CommonVar::reset();
    ProgramExit::resetExitRequest();
    // Stays in force until the destructor sets the override back to nullopt.
    NetworkState::setOverride(false);
    if (withPictures) {
        const QDir source(QStringLiteral(QEL_APP_DIR "/Picture"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Picture"));
        for (const QString& f : source.entryList(QDir::Files))
            QFile::copy(source.filePath(f), m_dir.path() + QStringLiteral("/Picture/") + f);
    }
    AppPaths::setAppFolder(m_dir.path());
}

TestAppFolder::~TestAppFolder()
{
    // Closed in the destructor body, because m_dir is destroyed after it and removes the folder
    // with the database file.
    Database::close();
    NetworkState::setOverride(std::nullopt);
}

QString TestAppFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TestAppFolder::databaseFile() const
{
    return path() + QStringLiteral("QelData/QelPostData.mdb");
}

bool TestAppFolder::openDatabase()
{
    QString error;
    const bool ok = Database::open(databaseFile(), &error);
    if (!ok)
        qWarning() << error;
    return ok;
}

QVariant queryValue(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(Database::SharedConnection());
    QString error;
    // A failed statement and a result without rows both give an invalid QVariant; in the second
    // case the warning may show no error text.
    if (!Sql::exec(q, sql, values, &error) || !q.next()) {
        qWarning() << sql << error;
        return {};
    }
    return q.value(0);
}

bool execSql(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(Database::SharedConnection());
    QString error;
    const bool ok = Sql::exec(q, sql, values, &error);
    if (!ok)
        qWarning() << sql << error;
    return ok;
}
