#include "2-db/Schema.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// Text columns compare like the original store: case-insensitively.
#define T " TEXT COLLATE NOCASE"
#define BOOL(c) " INTEGER NOT NULL DEFAULT 0 CHECK (" c " IN (0, 1))"

const char* const statements[] = {
    "CREATE TABLE Qel_ZuziZozoCommonSet ("
    "FID INTEGER PRIMARY KEY,"
    "FCompanyName" T ","
    "FSoftID" T ","
    "FPrintChina" T ","
    "FPrintPostDate" T ","
    "FQelPostID" T ","
    "FPrintCount" T ","
    "FIsConnectNet" BOOL("FIsConnectNet") ","
                                          "FProgramPath" T ") STRICT",

    "CREATE TABLE Qel_ZuziZozoLoginUsers ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FLoginName" T ","
    "FLoginCode" T " UNIQUE,"
    "FLoginPwd TEXT,"
    "FUserName" T ","
    "FMemo" T ","
    "FIsManager" BOOL("FIsManager") ") STRICT",

    "CREATE TABLE Qel_ZuziZozoClientList ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FClientID" T ","
    "FClientName" T ","
    "FClientNameZJF" T ","
    "FClientChengHu" T ","
    "FClientCorpName" T ","
    "FClientCorpZJF" T ","
    "FClientAdd" T ","
    "FClientPhone" T ","
    "FClientYouBian" T ","
    // The other codes the recipient is found by, from the characters'
    // readings (one per line); Null until they are computed.
    "FClientNameAltZJF" T ","
    "FClientCorpAltZJF" T ") STRICT",

    "CREATE TABLE Qel_ZuziZozoNoIDList ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FPostID INTEGER,"
    "FPostName" T ","
    "FOwnCorp" T ","
    "FOwnAdd" T ","
    "FOwnZipCode" T ","
    "FOwnName" T ","
    "FOwnTel" T ") STRICT",

    "CREATE TABLE Qel_ZuziZozoSave ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FPostId INTEGER,"
    "FPostType" T ","
    "FClientNameCorp" T ","
    "FClientName" T ","
    "FClientCode" T ","
    "FClientAdd" T ","
    // An ISO date (YYYY-MM-DD) and nothing else.
    "FPostPrintDate TEXT CHECK (FPostPrintDate IS date(FPostPrintDate)),"
    "FOwnNameCorp" T ","
    "FOwnCode" T ","
    "FOwnAdd" T ","
    "FShouQi" T ","
    "FCreat" T ","
    "FQianShou" T " DEFAULT '信件未寄出',"
    // Added later (addedColumnStatements): the recipient's phone as printed.
    "FClientPhone" T ") STRICT",

    "CREATE TABLE Qel_ZuziZozoList ("
    "FPostID INTEGER PRIMARY KEY,"
    "FPostTemplateName" T ") STRICT",

    "CREATE TABLE Qel_ZuziZozoTypeList ("
    "FPostID INTEGER,"
    "FPostItemID INTEGER,"
    "FBackPic" T ","
    "FBillWidth REAL,"
    "FBillHeight REAL,"
    "FBillLeft REAL,"
    "FBillTop REAL,"
    // A 16-bit integer, as the printer's orientation field is.
    "FBillFangXiang INTEGER CHECK (FBillFangXiang BETWEEN -32768 AND 32767),"
    "FSetting1" T ","
    // Added later (addedColumnStatements): an own type's picture (PNG or
    // JPEG bytes), kept in the row so that a backup or a copy carries it.
    "FBackPicData BLOB) STRICT",

    "CREATE TABLE Qel_ZuziZozoTypeListEntry ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FPostItemID INTEGER,"
    "FFieldName" T ","
    "FFieldCaption" T ","
    "FNotVisible" BOOL("FNotVisible") ","
                                      "FNotPrint" T ","
                                      "FFieldLenSize INTEGER,"
                                      "FFieldOfX REAL,"
                                      "FFieldOFY REAL,"
                                      "FFieldOFW REAL,"
                                      "FFieldOFH REAL,"
                                      "FFieldForeColor INTEGER,"
                                      "FFieldBackColor INTEGER,"
                                      "FFieldStyleColor INTEGER,"
                                      "FFieldFontName" T ","
                                      "FFieldFontSize REAL,"
                                      "FPrintOfX REAL,"
                                      "FPrintOfY REAL,"
                                      "FPrintOfJJ REAL,"
                                      "FPrintOfSize REAL,"
                                      "FFieldFontBold" BOOL("FFieldFontBold") ") STRICT",

    "CREATE TABLE Qel_MorvastelAll ("
    "FClientID" T ","
    "FClientName" T ","
    "FClientChengHu" T ","
    "FClientCorpName" T ","
    "FClientAdd" T ","
    "FClientPhone" T ","
    "FClientYouBian" T ") STRICT",

    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoTypeListEntry_Item ON Qel_ZuziZozoTypeListEntry "
    "(FPostItemID, FID)",
    // The history is always listed by type, and filtered by date.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Type ON Qel_ZuziZozoSave (FPostType)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Date ON Qel_ZuziZozoSave (FPostPrintDate)",
    // Choosing an organisation or address on the envelope form reads by value.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Corp ON Qel_ZuziZozoClientList "
    "(FClientCorpName)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Add ON Qel_ZuziZozoClientList (FClientAdd)",
    // An import finds each row's duplicate (same name and organisation) here.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_NameCorp ON Qel_ZuziZozoClientList "
    "(FClientName, FClientCorpName)",
    // A long list reads its keys in order, and a click on a caption takes
    // the keys in that column's order, from these small indexes rather than
    // from the whole table.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Key ON Qel_ZuziZozoClientList (FID)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_ID ON Qel_ZuziZozoClientList (FClientID)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Name ON Qel_ZuziZozoClientList "
    "(FClientName)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_NameZJF ON Qel_ZuziZozoClientList "
    "(FClientNameZJF)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_ChengHu ON Qel_ZuziZozoClientList "
    "(FClientChengHu)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_CorpZJF ON Qel_ZuziZozoClientList "
    "(FClientCorpZJF)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Phone ON Qel_ZuziZozoClientList "
    "(FClientPhone)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_YouBian ON Qel_ZuziZozoClientList "
    "(FClientYouBian)",
    // The few recipients whose reading codes are still to be computed.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Unread ON Qel_ZuziZozoClientList (FID) "
    "WHERE FClientNameAltZJF IS NULL",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Posted ON Qel_ZuziZozoSave (FQianShou)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Name ON Qel_ZuziZozoSave (FClientName)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Corp ON Qel_ZuziZozoSave (FClientNameCorp)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Add ON Qel_ZuziZozoSave (FClientAdd)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Code ON Qel_ZuziZozoSave (FClientCode)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_OwnCorp ON Qel_ZuziZozoSave (FOwnNameCorp)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_OwnAdd ON Qel_ZuziZozoSave (FOwnAdd)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_OwnCode ON Qel_ZuziZozoSave (FOwnCode)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Creat ON Qel_ZuziZozoSave (FCreat)",
};
#undef T
#undef BOOL
} // namespace

namespace {
// The SQLite statement in PostgreSQL's words; the names, the columns and the
// checks stay as they are.
QString postgresStatement(QString s)
{
    s.replace(QStringLiteral(" TEXT COLLATE NOCASE"), QStringLiteral(" CITEXT"));
    s.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
              QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    s.replace(QStringLiteral(" INTEGER"), QStringLiteral(" BIGINT"));
    s.replace(QStringLiteral(" REAL"), QStringLiteral(" DOUBLE PRECISION"));
    s.replace(QStringLiteral(" BLOB"), QStringLiteral(" BYTEA"));
    s.replace(QStringLiteral(") STRICT"), QStringLiteral(")"));
    // What SQLite's date() gives back unchanged: YYYY-MM-DD, month 01-12,
    // day 01-31 (it takes 2026-02-30 as it is), so every stored row moves over.
    s.replace(QStringLiteral("CHECK (FPostPrintDate IS date(FPostPrintDate))"),
              QStringLiteral("CHECK (FPostPrintDate ~ "
                             "'^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$')"));
    // An SQLite index ends in the rowid (FID) unseen, so a list ordered by a
    // column and then FID walks it without sorting; here FID is spelled out.
    // Without it PostgreSQL sorts every row of a long list (citext compares
    // slowly): a second and more for 200,000 saved envelopes.
    static const QRegularExpression oneColumnIndex(
        QStringLiteral("^(CREATE INDEX .* ON (Qel_ZuziZozoSave|Qel_ZuziZozoClientList) "
                       "\\((?!FID\\))[A-Za-z]+)\\)$"));
    s.replace(oneColumnIndex, QStringLiteral("\\1, FID)"));
    if (s.startsWith(QStringLiteral("CREATE TABLE Qel_MorvastelAll (")))
        s.replace(QStringLiteral("CREATE TABLE Qel_MorvastelAll ("),
                  QStringLiteral("CREATE TABLE Qel_MorvastelAll ("
                                 "rowid BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"));
    return s;
}
} // namespace

QStringList Schema::createStatements(DatabaseChoice::Engine engine)
{
    QStringList list;
    for (const char* s : statements)
        list << (engine == DatabaseChoice::Engine::Postgres
                     ? postgresStatement(QString::fromUtf8(s))
                     : QString::fromUtf8(s));
    return list;
}

QString Schema::spelledColumn(const QString& name)
{
    static const QHash<QString, QString> spelled = [] {
        QHash<QString, QString> map;
        static const QRegularExpression column(QStringLiteral("[(,]\\s*(F[A-Za-z0-9]+)"));
        for (const char* s : statements) {
            auto it = column.globalMatch(QString::fromUtf8(s));
            while (it.hasNext()) {
                const QString found = it.next().captured(1);
                map.insert(found.toLower(), found);
            }
        }
        return map;
    }();
    return spelled.value(name, name);
}

QStringList Schema::identityResetStatements()
{
    QStringList list;
    for (const char* s : statements) {
        const QString text = QString::fromUtf8(s);
        if (!text.startsWith(QStringLiteral("CREATE TABLE")))
            continue;
        const QString table = text.section(QLatin1Char(' '), 2, 2);
        QString column;
        if (text.contains(QStringLiteral("FID INTEGER PRIMARY KEY AUTOINCREMENT")))
            column = QStringLiteral("fid");
        else if (table == QLatin1String("Qel_MorvastelAll"))
            column = QStringLiteral("rowid");
        if (column.isEmpty())
            continue;
        // setval(…, max, true) when rows exist, else (…, 1, false): the next is 1.
        list << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                               "COALESCE(MAX(%2), 0) + 1, false) FROM %1")
                    .arg(table.toLower(), column);
    }
    return list;
}

QStringList Schema::addedColumnStatements(DatabaseChoice::Engine engine)
{
    // Columns later versions added to a table: {table, column, SQLite type}.
    static const char* const added[][3] = {
        {"Qel_ZuziZozoClientList", "FClientNameAltZJF", "TEXT COLLATE NOCASE"},
        {"Qel_ZuziZozoClientList", "FClientCorpAltZJF", "TEXT COLLATE NOCASE"},
        {"Qel_ZuziZozoSave", "FClientPhone", "TEXT COLLATE NOCASE"},
        {"Qel_ZuziZozoTypeList", "FBackPicData", "BLOB"},
        {"Qel_ZuziZozoTypeListEntry", "FFieldFontBold",
         "INTEGER NOT NULL DEFAULT 0 CHECK (FFieldFontBold IN (0, 1))"},
    };
    QStringList list;
    for (const auto& a : added) {
        const QString sqlite = QString::fromLatin1(a[2]);
        QString type = sqlite;
        if (engine == DatabaseChoice::Engine::Postgres) {
            if (sqlite == QLatin1String("BLOB"))
                type = QStringLiteral("BYTEA");
            else if (sqlite.startsWith(QLatin1String("INTEGER")))
                type.replace(0, 7, QStringLiteral("BIGINT"));
            else
                type = QStringLiteral("CITEXT");
        }
        list << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(QLatin1String(a[0]), QLatin1String(a[1]), type);
    }
    return list;
}

QStringList Schema::indexStatements()
{
    QStringList list;
    for (const char* s : statements)
        if (qstrncmp(s, "CREATE INDEX", 12) == 0)
            list << QString::fromUtf8(s);
    return list;
}

QStringList Schema::tableNames()
{
    return {QStringLiteral("Qel_ZuziZozoCommonSet"),  QStringLiteral("Qel_ZuziZozoLoginUsers"),
            QStringLiteral("Qel_ZuziZozoClientList"), QStringLiteral("Qel_ZuziZozoNoIDList"),
            QStringLiteral("Qel_ZuziZozoSave"),       QStringLiteral("Qel_ZuziZozoList"),
            QStringLiteral("Qel_ZuziZozoTypeList"),   QStringLiteral("Qel_ZuziZozoTypeListEntry"),
            QStringLiteral("Qel_MorvastelAll")};
}
