// The shared connection: opening a desk's file or a shared database, and what
// the program asks of it afterwards. The file's creation and checks are in
// DatabaseFile.cpp, the server's set-up in ServerSetup.cpp, what an earlier
// version's database lacks in Migration.cpp, permissions in PrivateFiles.cpp
// and the backups in BackupFiles.cpp.
#include "2-db/Database.h"

#include "2-db/ChangeNotices.h"
#include "2-db/DatabaseFile.h"
#include "2-db/Dialect.h"
#include "2-db/LibPq.h"
#include "2-db/Migration.h"
#include "2-db/RestoreGuard.h"
#include "2-db/Schema.h"
#include "2-db/ServerRights.h"
#include "2-db/ServerSetup.h"
#include "2-db/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Database {

namespace {
const QString kConnection = QStringLiteral("SharedConnection");

int openings = 0;
bool meantOpen = false; // opened, and not closed by the program since

// The database the shared connection was last opened on.
DatabaseChoice& opened()
{
    static DatabaseChoice choice;
    return choice;
}

QString& connectFailure()
{
    static QString reason;
    return reason;
}

// The shared connection with the driver of engine: a connection's driver is
// fixed when it is added, so a change of engine replaces it.
QSqlDatabase connectionFor(DatabaseChoice::Engine engine)
{
    const QString driver = Dialect::driverName(engine);
    if (QSqlDatabase::contains(kConnection)) {
        if (QSqlDatabase::database(kConnection, false).driverName() == driver)
            return QSqlDatabase::database(kConnection, false);
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    return QSqlDatabase::addDatabase(driver, kConnection);
}

// libpq's refusal in the operator's words; a certificate that names another
// host says which names differ.
QString refusal(const DatabaseChoice& choice, const QString& reason)
{
    static const QRegularExpression mismatch(QStringLiteral(
        "server certificate for \"([^\"]*)\"(?: \\(and \\d+ other names?\\))? does not match "
        "host name \"([^\"]*)\""));
    const QRegularExpressionMatch m = mismatch.match(reason);
    if (m.hasMatch())
        return QStringLiteral("无法连接%1：服务器证书上的名称“%2”与设置文件中的主机名“%3”不符"
                              "（sslmode=%4），连接被拒绝。\n请在 host= 中写证书上的名称，或请"
                              "管理员换一张写有“%3”的服务器证书。\n（%5）")
            .arg(choice.description(), m.captured(1), m.captured(2), choice.sslmode, reason);
    if (reason.contains(QLatin1String("server does not support SSL")))
        return QStringLiteral("无法连接%1：数据库服务器不支持加密连接，而设置文件要求加密"
                              "（sslmode=%2）。\n（%3）")
            .arg(choice.description(), choice.sslmode, reason);
    return QStringLiteral("无法连接%1。\n请检查设置文件中的 [database]，以及密码是否"
                          "已写入 PostgreSQL 的 ~/.pgpass 文件。\n（%2）")
        .arg(choice.description(), reason);
}

bool openServer(const DatabaseChoice& choice, QString* error)
{
    close();
    opened() = choice;
    ++openings;
    connectFailure().clear();
    QSqlDatabase db = connectionFor(DatabaseChoice::Engine::Postgres);
    addressServer(db, choice);
    if (!db.open()) {
        connectFailure() = db.lastError().text().trimmed();
        if (error)
            *error = refusal(choice, connectFailure());
        return false;
    }
    QString reason;
    const bool ready = RestoreGuard::joinAsDesk(db, &reason) &&
                       ServerSetup::setUp(db, choice, &reason) &&
                       ServerSetup::checkRights(db, choice, &reason);
    // What only the tables' owner may add; a desk's limited role leaves it
    // to the administrator's script and does not try.
    const bool owner = ready && ServerRights::mayChangeTables(db);
    if (!ready || !Migration::upgradeServer(db, owner, &reason)) {
        connectFailure() = reason;
        db.close();
        if (error)
            *error = QStringLiteral("无法使用%1：%2").arg(choice.description(), reason);
        return false;
    }
    // Without the notices (triggers missing, and a role that may not add
    // them) the searches ask the server each time instead of the columns in
    // memory.
    ChangeNotices::listen(db, owner, &reason);
    meantOpen = true;
    return true;
}
} // namespace

QSqlDatabase SharedConnection()
{
    if (!QSqlDatabase::contains(kConnection))
        return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    return QSqlDatabase::database(kConnection, false);
}

bool meantToBeOpen()
{
    return meantOpen;
}

int openingCount()
{
    return openings;
}

bool open(const QString& path, QString* error, Check check)
{
    close();
    opened() = DatabaseChoice::sqliteFile(path);
    ++openings;
    // A symbolic link where the database should be is refused, before anything
    // is done to it or to what it points at.
    if (QFileInfo(path).isSymLink()) {
        if (error)
            *error =
                QStringLiteral("“%1”是一个符号链接，不是本程序的数据库文件，为安全起见不予打开。")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QFileInfo::exists(path) && !createFile(path, error))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    makePrivateFile(path);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error =
                QStringLiteral("文件“%1”不是本程序的数据库。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A journal left beside the file: a program ended in mid-write, so
    // every page is checked once it is rolled back.
    if (QFileInfo(path + QStringLiteral("-journal")).size() > 0)
        check = Check::Whole;
    // Opened for writing before anything reads it: only a writing connection
    // can roll back the journal that a crash during a write left beside it.
    QSqlDatabase db = connectionFor(DatabaseChoice::Engine::Sqlite);
    db.setDatabaseName(path);
    db.setConnectOptions(QString());
    QString reason;
    if (!db.open()) {
        if (error)
            *error = describeWriteError(db.lastError().text(), folder);
        return false;
    }
    if (!DatabaseFile::configure(db, &reason)) {
        db.close();
        if (error)
            *error = DatabaseFile::isDamageError(reason)
                         ? DatabaseFile::damagedMessage(path, reason)
                         : describeWriteError(reason, folder);
        return false;
    }
    if (!DatabaseFile::checkOpen(db, path, check, error) || !Migration::upgradeFile(db, error)) {
        db.close();
        return false;
    }
    // The file is read through the system's cache, not mapped into the
    // program: a mapped page read once (a search walking the table, a list
    // read in index order) would count as the program's memory for the rest
    // of the run, up to the mapping's size (SearchMemory's budget).
    QSqlQuery q(db);
    Sql::exec(q, "PRAGMA mmap_size=0");
    meantOpen = true;
    return true;
}

void addressServer(QSqlDatabase& db, const DatabaseChoice& choice)
{
    db.setHostName(choice.host);
    db.setPort(choice.port == 0 ? -1 : choice.port);
    db.setDatabaseName(choice.name);
    db.setUserName(choice.user);
    db.setPassword(QString());
    db.setConnectOptions(choice.connectOptions());
}

QString lastConnectFailure()
{
    return connectFailure();
}

bool open(const DatabaseChoice& choice, QString* error, Check check)
{
    if (!choice.problem.isEmpty()) {
        close();
        opened() = choice;
        if (error)
            *error = choice.problem;
        return false;
    }
    return choice.isShared() ? openServer(choice, error) : open(choice.file, error, check);
}

bool OpenDatabase(QString* error, Check check)
{
    return open(DatabaseChoice::fromSettings(), error, check);
}

const DatabaseChoice& current()
{
    return opened();
}

QString connectionDescription()
{
    const DatabaseChoice& c = opened();
    if (!c.isShared())
        return c.description();
    const QSqlDatabase db = SharedConnection();
    QString text = c.description();
    // A service= entry names its server only in the service file.
    const QString server = LibPq::serverAddress(db);
    if (!c.service.isEmpty() && c.host.isEmpty() && !server.isEmpty())
        text.insert(text.size() - 1, QStringLiteral("，服务器 ") + server);
    if (db.isOpen())
        text.insert(text.size() - 1, LibPq::usesTls(db) ? QStringLiteral("，TLS 加密连接")
                                                        : QStringLiteral("，未加密连接"));
    return text;
}

bool isShared()
{
    return Dialect::sharedIsPostgres();
}

void close()
{
    meantOpen = false;
    if (QSqlDatabase::contains(kConnection))
        QSqlDatabase::database(kConnection, false).close();
}

bool isOpen()
{
    return QSqlDatabase::contains(kConnection) && SharedConnection().isOpen();
}

int CountRows(const QString& table)
{
    // Only the program's own table names are ever put into the statement.
    if (!Schema::tableNames().contains(table) || !isOpen())
        return 0;
    // The batch queue and the type tables have no FID: their rows are counted.
    const bool hasFid = table != QLatin1String("Qel_MorvastelAll") &&
                        table != QLatin1String("Qel_ZuziZozoList") &&
                        table != QLatin1String("Qel_ZuziZozoTypeList");
    QSqlQuery q(SharedConnection());
    if (!Sql::exec(q, QStringLiteral("select count(") +
                          (hasFid ? QStringLiteral("FID") : QStringLiteral("*")) +
                          QStringLiteral(") from ") + table) ||
        !q.next())
        return 0;
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}

} // namespace Database
