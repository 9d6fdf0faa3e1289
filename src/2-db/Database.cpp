#include "2-db/Database.h"

#include "1-platform/AppPaths.h"
#include "2-db/ChangeNotices.h"
#include "2-db/ContainsIndex.h"
#include "2-db/Dialect.h"
#include "2-db/LibPq.h"
#include "2-db/QueueKey.h"
#include "2-db/RestoreGuard.h"
#include "2-db/Schema.h"
#include "2-db/Seed.h"
#include "2-db/ServerRights.h"
#include "2-db/Sql.h"
#include "2-db/SqliteFileHeader.h"
#include "2-db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <initializer_list>

namespace Database {

namespace {
const QString kConnection = QStringLiteral("SharedConnection");

// The database the shared connection was last opened on.
DatabaseChoice& opened()
{
    static DatabaseChoice choice;
    return choice;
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

bool configure(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // One file is the whole database (no WAL side files), and every commit
    // reaches the disk before it returns.
    return Sql::exec(q, "PRAGMA journal_mode=DELETE", {}, error) &&
           Sql::exec(q, "PRAGMA synchronous=FULL", {}, error);
}

// Runs fn on a private connection to path and removes the connection after.
template <typename Fn> bool withConnection(const QString& path, const QString& options, Fn fn)
{
    const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        ok = fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

int countProgramTables(QSqlDatabase& db, QString* error)
{
    QStringList names;
    if (!Dialect::tableNames(db, &names, error))
        return -1;
    const QStringList wanted = Schema::tableNames();
    int found = 0;
    for (const QString& name : names)
        if (wanted.contains(name, Qt::CaseInsensitive))
            ++found;
    return found;
}

bool hasAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isDamageError(const QString& text)
{
    return hasAny(text, {"malformed", "not a database", "corrupt"});
}

bool hasSqliteHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// A damaged file (or one that is no database at all) at the database's
// place: the operator is told how to get the data back.
QString damagedMessage(const QString& path, const QString& reason)
{
    const QString backup = newestBackup();
    const QString hint =
        backup.isEmpty() ? QStringLiteral("备份文件夹“%1”中没有找到数据备份，无法用备份恢复。")
                               .arg(QDir::toNativeSeparators(AppPaths::backupFolder()))
                         : QStringLiteral("请运行数据维护程序，用“数据恢复”恢复最近的备份“%1”。")
                               .arg(QDir::toNativeSeparators(backup));
    const QString what = hasSqliteHeader(path)
                             ? QStringLiteral("数据库文件“%1”已损坏，程序不能使用它。")
                             : QStringLiteral("文件“%1”不是本程序的数据库。");
    return what.arg(QDir::toNativeSeparators(path)) + hint + QStringLiteral("\n（") + reason +
           QStringLiteral("）");
}

// Tables, header and (for Check::Whole) quick_check of an open connection;
// a damaged file is told from one that is not this program's database.
bool checkOpen(QSqlDatabase& db, const QString& path, Check check, QString* error)
{
    QString reason;
    const int found = countProgramTables(db, &reason);
    if (found < 0 && reason.isEmpty())
        reason = db.lastError().text();
    if (found < 0 && isDamageError(reason)) {
        if (error)
            *error = damagedMessage(path, reason);
        return false;
    }
    if (found != Schema::tableNames().size()) {
        if (error)
            *error = QStringLiteral("文件“%1”不是本程序的数据库。%2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    const QString header = SqliteFileHeader::problem(path);
    if (!header.isEmpty()) {
        if (error)
            *error = damagedMessage(path, header);
        return false;
    }
    if (check == Check::Header)
        return true;
    const QString pages = quickCheck(db);
    if (pages != QLatin1String("ok")) {
        if (error)
            *error = damagedMessage(path, pages);
        return false;
    }
    return true;
}
} // namespace

namespace {
// A database of an earlier version gets the columns added since, before the
// indexes that may name them. A statement fails when its column is there.
void addMissingColumns(QSqlDatabase& db)
{
    QSqlQuery q(db);
    for (const QString& statement : Schema::addedColumnStatements(Dialect::engineOf(db))) {
        const QString table = statement.section(QLatin1Char(' '), 2, 2);
        const QString column = statement.section(QLatin1Char(' '), 5, 5);
        if (Sql::exec(q, QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(column, table)))
            continue;
        q.finish();
        Sql::exec(q, statement);
    }
}

// Once for a database of an earlier version (a large one takes some seconds);
// a file that cannot take them still works, only its long lists are slower.
void addMissingIndexes(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList have;
    if (Sql::exec(q, "SELECT name FROM sqlite_master WHERE type = 'index'"))
        while (q.next())
            have << q.value(0).toString();
    q.finish();
    bool missing = false;
    for (const QString& statement : Schema::indexStatements())
        missing = missing || !have.contains(statement.section(QLatin1Char(' '), 5, 5));
    if (!missing)
        return;
    Transaction::run(db, [&](QString* error) {
        for (const QString& statement : Schema::indexStatements())
            if (!Sql::exec(q, statement, {}, error))
                return false;
        return true;
    });
}
} // namespace

QString quickCheck(QSqlDatabase& db)
{
    return Dialect::integrityCheck(db);
}

void makePrivateFile(const QString& path)
{
    // A symbolic link is never followed: its target is not ours to change.
    if (QFileInfo(path).isSymLink())
        return;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool makePrivateFolder(const QString& path)
{
    // Only a folder the program creates is made private: a folder the
    // operator chose (or /tmp) keeps its permissions.
    const bool existed = QFileInfo(path).isDir() || QFileInfo(path).isSymLink();
    if (!QDir().mkpath(path))
        return false;
    if (!existed)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    return true;
}

QString newestBackup()
{
    const QDir dir(AppPaths::backupFolder());
    const auto files =
        dir.entryInfoList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Hidden, QDir::Time);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

QString describeWriteError(const QString& sqliteError, const QString& folder)
{
    if (hasAny(sqliteError, {"disk is full", "No space left", "disk full"}))
        return QStringLiteral("磁盘已满，文件夹“%1”所在的磁盘没有足够的空间，请清理磁盘后再试。")
            .arg(QDir::toNativeSeparators(folder));
    if (hasAny(sqliteError, {"readonly", "read-only", "Permission denied", "unable to open"}))
        return QStringLiteral("文件夹“%1”不能写入，请检查该文件夹及其中文件的写入权限。（%2）")
            .arg(QDir::toNativeSeparators(folder), sqliteError);
    return sqliteError;
}

QSqlDatabase SharedConnection()
{
    if (!QSqlDatabase::contains(kConnection))
        return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    return QSqlDatabase::database(kConnection, false);
}

bool createTables(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    const DatabaseChoice::Engine engine = Dialect::engineOf(db);
    for (const QString& statement : Schema::createStatements(engine))
        if (!Sql::exec(q, statement, {}, error))
            return false;
    if (!Sql::exec(q, QueueKey::createStatement(), {}, error))
        return false;
    q.finish();
    if (!Seed::insert(db, error))
        return false;
    if (engine == DatabaseChoice::Engine::Postgres)
        for (const QString& statement : Schema::identityResetStatements())
            if (!Sql::exec(q, statement, {}, error))
                return false;
    return true;
}

bool isProgramDatabase(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return withConnection(path, QStringLiteral("QSQLITE_OPEN_READONLY"), [&](QSqlDatabase& db) {
        QString reason;
        int found = db.open() ? countProgramTables(db, &reason) : -1;
        if (found < 0 && reason.isEmpty())
            reason = db.lastError().text();
        if (found == Schema::tableNames().size())
            return true;
        if (error)
            *error = QStringLiteral("文件“%1”不是本程序的数据库。%2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    });
}

bool isSoundProgramDatabase(const QString& path, QString* error)
{
    if (!isProgramDatabase(path, error))
        return false;
    return withConnection(path, QStringLiteral("QSQLITE_OPEN_READONLY"), [&](QSqlDatabase& db) {
        const QString check = db.open() ? quickCheck(db) : db.lastError().text();
        if (check == QLatin1String("ok"))
            return true;
        if (error)
            *error =
                QStringLiteral("文件“%1”已损坏。%2").arg(QDir::toNativeSeparators(path), check);
        return false;
    });
}

bool createFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!makePrivateFolder(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”，请检查是否可以在这里写入文件。")
                         .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    bool ok = withConnection(temp, QString(), [&](QSqlDatabase& db) {
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        return configure(db, error) &&
               Transaction::run(
                   db, [&](QString* failure) { return createTables(db, failure); }, error);
    });
    if (ok)
        makePrivateFile(temp);
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法写入数据库文件“%1”。").arg(QDir::toNativeSeparators(path));
    }
    if (!ok) {
        QFile::remove(temp);
        if (error && error->isEmpty())
            *error = QStringLiteral("无法创建数据库文件“%1”。").arg(QDir::toNativeSeparators(path));
        if (error && !error->contains(QDir::toNativeSeparators(info.absolutePath())))
            *error = QStringLiteral("无法在文件夹“%1”中创建数据库：%2")
                         .arg(QDir::toNativeSeparators(info.absolutePath()), *error);
    }
    return ok;
}

namespace {
int openings = 0;
bool meantOpen = false; // opened, and not closed by the program since
} // namespace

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
    if (!configure(db, &reason)) {
        db.close();
        if (error)
            *error = isDamageError(reason) ? damagedMessage(path, reason)
                                           : describeWriteError(reason, folder);
        return false;
    }
    if (!checkOpen(db, path, check, error) || !Seed::addMissingLayoutItems(db, error)) {
        db.close();
        return false;
    }
    addMissingColumns(db);
    addMissingIndexes(db);
    QueueKey::add(db);
    ContainsIndex::add(db);
    // Lists read whole tables in index order; mapping the file spares a read
    // call for every page the small default cache has dropped.
    QSqlQuery q(db);
    Sql::exec(q, "PRAGMA mmap_size=268435456");
    meantOpen = true;
    return true;
}

namespace {
QString& connectFailure()
{
    static QString reason;
    return reason;
}

// A database without any of the program's tables gets them with the seed
// rows, in one transaction; the lock keeps two desks that start at the same
// moment from both doing it. A role that may not create them (a desk's
// limited role) is told what the administrator has to do instead.
bool setUpServer(QSqlDatabase& db, const DatabaseChoice& choice, QString* error)
{
    return Transaction::run(
        db,
        [&](QString* failure) {
            QSqlQuery q(db);
            QString reason;
            const int found = countProgramTables(db, &reason);
            if (found < 0) {
                *failure = reason;
                return false;
            }
            if (found == Schema::tableNames().size())
                return true;
            if (found > 0) {
                *failure = QStringLiteral("共享数据库“%1”中只有本程序的一部分表，"
                                          "程序不能使用它。请检查设置文件中的数据库名称。")
                               .arg(choice.name);
                return false;
            }
            if (!ServerRights::mayCreateTables(db)) {
                *failure = QStringLiteral("共享数据库“%1”中还没有本程序的表，数据库用户“%2”"
                                          "也没有建表的权限。")
                               .arg(choice.name, ServerRights::roleName(db)) +
                           ServerRights::setUpHint();
                return false;
            }
            if (!Sql::exec(q, "SELECT pg_advisory_xact_lock(20771)", {}, failure))
                return false;
            q.finish();
            if (countProgramTables(db, &reason) == Schema::tableNames().size())
                return true; // another desk set it up meanwhile
            if (!Sql::exec(q, "SELECT 1 FROM pg_extension WHERE extname = 'citext'", {}, failure))
                return false;
            const bool hasCitext = q.next();
            q.finish();
            if (!hasCitext && !Sql::exec(q, "CREATE EXTENSION citext", {}, &reason)) {
                *failure = QStringLiteral("共享数据库“%1”不能建立 citext 扩展，请数据库管理员"
                                          "在该数据库中执行 CREATE EXTENSION citext;\n%2")
                               .arg(choice.name, reason);
                return false;
            }
            return createTables(db, failure);
        },
        error);
}
// A database set up by an earlier version gets the indexes it lacks.
void addMissingServerIndexes(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList have;
    if (Sql::exec(q, "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"))
        while (q.next())
            have << q.value(0).toString().toLower();
    q.finish();
    QStringList missing;
    for (const QString& statement : Schema::createStatements(DatabaseChoice::Engine::Postgres))
        if (statement.startsWith(QStringLiteral("CREATE INDEX")) &&
            !have.contains(statement.section(QLatin1Char(' '), 5, 5).toLower()))
            missing << statement;
    if (missing.isEmpty())
        return;
    Transaction::run(db, [&](QString* error) {
        for (const QString& statement : missing)
            if (!Sql::exec(q, statement, {}, error))
                return false;
        return true;
    });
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

// The rights a desk needs, checked once at the start so that a role the
// administrator forgot to grant is told at once, not at its first save.
bool checkRights(QSqlDatabase& db, const DatabaseChoice& choice, QString* error)
{
    QStringList missing;
    if (!ServerRights::missingRights(db, &missing, error))
        return false;
    if (missing.isEmpty())
        return true;
    *error = QStringLiteral("数据库用户“%1”在共享数据库“%2”上缺少本程序需要的权限：%3。")
                 .arg(ServerRights::roleName(db), choice.name, missing.join(QStringLiteral("、"))) +
             ServerRights::setUpHint();
    return false;
}
} // namespace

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
    if (!RestoreGuard::joinAsDesk(db, &reason) || !setUpServer(db, choice, &reason) ||
        !checkRights(db, choice, &reason) || !Seed::addMissingLayoutItems(db, &reason)) {
        connectFailure() = reason;
        db.close();
        if (error)
            *error = QStringLiteral("无法使用%1：%2").arg(choice.description(), reason);
        return false;
    }
    // What only the tables' owner may add; a desk's limited role leaves it
    // to the administrator's script and does not try.
    const bool owner = ServerRights::mayChangeTables(db);
    if (owner) {
        addMissingColumns(db);
        addMissingServerIndexes(db);
        QueueKey::add(db);
    }
    // Without the notices (triggers missing, and a role that may not add
    // them) the searches ask the server each time instead of the columns in
    // memory.
    ChangeNotices::listen(db, owner, &reason);
    meantOpen = true;
    return true;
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
