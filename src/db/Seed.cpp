/*
 * Fills a newly created database: first the settings row, then the built-in account, then each
 * standard envelope with its name, its measurements and its layout items. The first failed
 * statement ends the work with false. No transaction is opened here; Database::createFile() holds
 * one around the call, and its rollback removes the rows already written.
 */
#include "db/Seed.h"

#include "db/Sql.h"
#include "db/StandardEnvelopes.h"

#include <QSqlDatabase>
#include <QSqlQuery>

bool Seed::insert(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // FID is fixed at 1 and FIsConnectNet at 0 in the text; the seven question marks take the
    // seven values in column order, so columns, marks and values must change together.
    if (!Sql::exec(q,
                   "INSERT INTO Qel_ZuziZozoCommonSet (FID, FCompanyName, FSoftID, FPrintChina, "
                   "FPrintPostDate, FQelPostID, FPrintCount, FIsConnectNet, FProgramPath) "
                   "VALUES (1, ?, ?, ?, ?, ?, ?, 0, ?)",
                   {QString(), QStringLiteral("QEL-ENVELOPE"), QStringLiteral("0 "), QString(),
                    QString(), QStringLiteral("0"), QString()},
                   error))
        return false;

    // The built-in account: login name Admin, no password. The code is the
    // hexadecimal UTF-16LE text of the name.
    if (!Sql::exec(q,
                   "INSERT INTO Qel_ZuziZozoLoginUsers (FID, FLoginName, FLoginCode, FLoginPwd, "
                   "FUserName, FMemo, FIsManager) VALUES (1, ?, ?, ?, ?, ?, 0)",
                   {QStringLiteral("Admin"), QStringLiteral("410064006D0069006E00"), QString(""),
                    QStringLiteral("系统管理员"), QStringLiteral("系统内置账户")},
                   error))
        return false;

    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all()) {
        // A seeded type uses its own postId as its layout's id: postId 3 would give a type row
        // with FPostItemID 3 and item rows carrying the same 3.
        const int itemId = type.postId;
        if (!Sql::exec(q, "INSERT INTO Qel_ZuziZozoList (FPostID, FPostTemplateName) VALUES (?, ?)",
                       {type.postId, type.name}, error))
            return false;
        if (!Sql::exec(q,
                       "INSERT INTO Qel_ZuziZozoTypeList (FPostID, FPostItemID, FBackPic, "
                       "FBillWidth, FBillHeight, FBillLeft, FBillTop, FBillFangXiang, FSetting1) "
                       "VALUES (?, ?, ?, ?, ?, 0.0, 0.0, 1, '0 ')",
                       {type.postId, itemId, type.picture(), type.widthMm, type.heightMm}, error))
            return false;
        // FID counts up with each insert, so the order of this list becomes the items' FID order.
        for (const StandardEnvelopes::Item& item : StandardEnvelopes::items(type)) {
            // FNotVisible accepts only 0 or 1, hence the conversion, while FNotPrint is a text
            // column and takes its value as it is. The last two values, pitch and wrap, go to
            // FPrintOfJJ and FPrintOfSize.
            if (!Sql::exec(q,
                           "INSERT INTO Qel_ZuziZozoTypeListEntry (FPostItemID, FFieldName, "
                           "FFieldCaption, FNotVisible, FNotPrint, FFieldLenSize, FFieldOfX, "
                           "FFieldOFY, FFieldOFW, FFieldOFH, FFieldForeColor, FFieldBackColor, "
                           "FFieldStyleColor, FFieldFontName, FFieldFontSize, FPrintOfX, "
                           "FPrintOfY, FPrintOfJJ, FPrintOfSize) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {itemId, item.fieldName, item.caption, item.notVisible ? 1 : 0,
                            item.notPrint, item.lenSize, item.x, item.y, item.w, item.h,
                            item.foreColor, item.backColor, item.styleColor, item.fontName,
                            item.fontSize, item.printX, item.printY, item.pitch, item.wrap},
                           error))
                return false;
        }
    }
    return true;
}
