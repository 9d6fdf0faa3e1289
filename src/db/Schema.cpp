#include "db/Schema.h"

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

    "CREATE INDEX Qel_ZuziZozoTypeListEntry_Item ON Qel_ZuziZozoTypeListEntry (FPostItemID, FID)",
    // The history is always listed by type, and filtered by date.
    "CREATE INDEX Qel_ZuziZozoSave_Type ON Qel_ZuziZozoSave (FPostType)",
    "CREATE INDEX Qel_ZuziZozoSave_Date ON Qel_ZuziZozoSave (FPostPrintDate)",
    // Choosing an organisation or address on the envelope form reads by value.
    "CREATE INDEX Qel_ZuziZozoClientList_Corp ON Qel_ZuziZozoClientList (FClientCorpName)",
    "CREATE INDEX Qel_ZuziZozoClientList_Add ON Qel_ZuziZozoClientList (FClientAdd)",
};
#undef T
#undef BOOL
} // namespace

QStringList Schema::createStatements()
{
    QStringList list;
    for (const char* s : statements)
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
