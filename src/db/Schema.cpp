/*
 * Holds the database structure as one list of SQL strings and hands it out in three forms: every
 * statement for a new file, the index statements alone, and the table names. The two macros paste
 * column types and constraints into the literals at compile time. Database::createFile() runs the
 * full list in order within one transaction, and Database::isProgramDatabase() compares the table
 * names with what a file holds. Tables stand before the indexes because an index can only be
 * created on a table that exists.
 */
#include "db/Schema.h"

namespace {
// Text columns compare like the original store: case-insensitively.
#define T " TEXT COLLATE NOCASE"
// Takes the column's name as a quoted literal, since it is pasted into the CHECK:
// BOOL("FIsManager") gives INTEGER NOT NULL DEFAULT 0 CHECK (FIsManager IN (0, 1)). A row inserted
// without the column gets 0, while NULL, 2 or -1 is refused, so a caller must turn its own form of
// true into 1.
#define BOOL(c) " INTEGER NOT NULL DEFAULT 0 CHECK (" c " IN (0, 1))"

// A CHECK that yields NULL passes, so FBillFangXiang may be NULL. FPostPrintDate may be too,
// because date(NULL) is NULL and IS treats the two as equal. A month without its leading zero
// makes date() return NULL and is refused; the 30th of February comes back as a day in March,
// differs from the input and is refused as well. FLoginCode is unique without regard to case,
// though several NULLs are allowed. AUTOINCREMENT keeps the FID of a deleted row from being given
// out again.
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
    "FProgramPath" T
    ") STRICT",

    "CREATE TABLE Qel_ZuziZozoLoginUsers ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FLoginName" T ","
    "FLoginCode" T " UNIQUE,"
    "FLoginPwd TEXT,"
    "FUserName" T ","
    "FMemo" T ","
    "FIsManager" BOOL("FIsManager")
    ") STRICT",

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
    "FClientYouBian" T
    ") STRICT",

    "CREATE TABLE Qel_ZuziZozoNoIDList ("
    "FID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "FPostID INTEGER,"
    "FPostName" T ","
    "FOwnCorp" T ","
    "FOwnAdd" T ","
    "FOwnZipCode" T ","
    "FOwnName" T ","
    "FOwnTel" T
    ") STRICT",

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
    "FQianShou" T " DEFAULT '信件未寄出'"
    ") STRICT",

    "CREATE TABLE Qel_ZuziZozoList ("
    "FPostID INTEGER PRIMARY KEY,"
    "FPostTemplateName" T
    ") STRICT",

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
    "FSetting1" T
    ") STRICT",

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
    "FPrintOfSize REAL"
    ") STRICT",

    "CREATE TABLE Qel_MorvastelAll ("
    "FClientID" T ","
    "FClientName" T ","
    "FClientChengHu" T ","
    "FClientCorpName" T ","
    "FClientAdd" T ","
    "FClientPhone" T ","
    "FClientYouBian" T
    ") STRICT",

    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoTypeListEntry_Item ON Qel_ZuziZozoTypeListEntry "
    "(FPostItemID, FID)",
    // The history is always listed by type, and filtered by date.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Type ON Qel_ZuziZozoSave (FPostType)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoSave_Date ON Qel_ZuziZozoSave (FPostPrintDate)",
    // Choosing an organisation or address on the envelope form reads by value.
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Corp ON Qel_ZuziZozoClientList "
    "(FClientCorpName)",
    "CREATE INDEX IF NOT EXISTS Qel_ZuziZozoClientList_Add ON Qel_ZuziZozoClientList (FClientAdd)",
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

// Each string is one statement, to be run by its own exec() in list order. The CREATE TABLE
// entries have no IF NOT EXISTS, so running this list on a database that already has the tables
// fails at the first one.
QStringList Schema::createStatements()
{
    QStringList list;
    // The literals are read as UTF-8 because the default of FQianShou is Chinese text.
    for (const char* s : statements)
        list << QString::fromUtf8(s);
    return list;
}

// Picks from the same array, so a new index is written in one place only and reaches both lists.
QStringList Schema::indexStatements()
{
    QStringList list;
    // 12 is the length of "CREATE INDEX". The match is exact and starts at the first character, so
    // an entry beginning "CREATE UNIQUE INDEX" or written in small letters would be left out.
    for (const char* s : statements)
        if (qstrncmp(s, "CREATE INDEX", 12) == 0)
            list << QString::fromUtf8(s);
    return list;
}

// Kept by hand beside the CREATE TABLE entries, and both must change together.
// Database::isProgramDatabase() wants every name listed here, so a name without its table makes
// even a newly created file fail, and a name added later turns away existing files that lack the
// table. Database::CountRows() returns 0 for a table that is not listed.
QStringList Schema::tableNames()
{
    return {QStringLiteral("Qel_ZuziZozoCommonSet"),  QStringLiteral("Qel_ZuziZozoLoginUsers"),
            QStringLiteral("Qel_ZuziZozoClientList"), QStringLiteral("Qel_ZuziZozoNoIDList"),
            QStringLiteral("Qel_ZuziZozoSave"),       QStringLiteral("Qel_ZuziZozoList"),
            QStringLiteral("Qel_ZuziZozoTypeList"),   QStringLiteral("Qel_ZuziZozoTypeListEntry"),
            QStringLiteral("Qel_MorvastelAll")};
}
