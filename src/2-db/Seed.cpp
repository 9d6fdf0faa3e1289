/*
 * Fills a new database with its first rows and gives older envelope layouts the phone item they
 * lack. Both paths write layout rows through insertLayoutItem and stop at the first statement that
 * fails. insert opens no transaction of its own, so a caller that wants all the rows or none has
 * to open one, while addMissingLayoutItems runs its inserts inside Transaction::run.
 */
#include "2-db/Seed.h"

#include "2-db/Sql.h"
#include "2-db/StandardEnvelopes.h"
#include "2-db/Transaction.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

bool Seed::insertLayoutItem(QSqlQuery& q, int itemId, const StandardEnvelopes::Item& item,
                            QString* error)
{
    // Values are bound by position, so this list, the column names and the placeholders below must
    // keep the same order and number: 19 for a plain item, 20 for a bold one. A new column has to
    // be added in all three places.
    QVariantList values{itemId,          item.fieldName, item.caption,   item.notVisible ? 1 : 0,
                        item.notPrint,   item.lenSize,   item.x,         item.y,
                        item.w,          item.h,         item.foreColor, item.backColor,
                        item.styleColor, item.fontName,  item.fontSize,  item.printX,
                        item.printY,     item.pitch,     item.wrap};
    // FFieldFontBold is named only for a bold item: the phone item an older
    // database gains is written before the columns added since.
    if (item.bold)
        values << 1;
    // Both arg texts are empty for a plain item, which leaves the 19 fixed columns; for a bold
    // item they add one column name and one placeholder to match the extra value.
    return Sql::exec(
        q,
        QStringLiteral("INSERT INTO Qel_ZuziZozoTypeListEntry (FPostItemID, FFieldName, "
                       "FFieldCaption, FNotVisible, FNotPrint, FFieldLenSize, "
                       "FFieldOfX, FFieldOFY, FFieldOFW, FFieldOFH, FFieldForeColor, "
                       "FFieldBackColor, FFieldStyleColor, FFieldFontName, "
                       "FFieldFontSize, FPrintOfX, FPrintOfY, FPrintOfJJ, "
                       "FPrintOfSize%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?%2)")
            .arg(item.bold ? QStringLiteral(", FFieldFontBold") : QString(),
                 item.bold ? QStringLiteral(", ?") : QString()),
        values, error);
}

bool Seed::addMissingLayoutItems(QSqlDatabase& db, QString* error)
{
    // Layouts made before the recipient's phone item existed gain it, not
    // printed: the positions there are the operator's calibration.
    QSqlQuery types(db);
    // NOT EXISTS makes this step repeatable: once a layout has its phone row it is no longer
    // selected, so running this on every open does not add a second one.
    if (!Sql::exec(types,
                   "SELECT t.FPostItemID, t.FBillWidth, t.FBillHeight FROM Qel_ZuziZozoTypeList t "
                   "WHERE NOT EXISTS (SELECT 1 FROM Qel_ZuziZozoTypeListEntry e "
                   "WHERE e.FPostItemID = t.FPostItemID AND e.FFieldName = ?)",
                   {QStringLiteral("TxtClientPhone")}, error))
        return false;
    // The result is read to its end before any row is written, so the inserts do not add to the
    // table while the query that examines it is still being stepped through.
    QList<std::pair<int, StandardEnvelopes::Type>> missing;
    // Just the two sizes of the Type are filled in; the post id is 0 and the texts are null.
    // phoneItem must therefore get by with width and height here.
    while (types.next())
        missing.append(
            {types.value(0).toInt(),
             {0, QString(), QString(), types.value(1).toDouble(), types.value(2).toDouble()}});
    // With nothing to add, no transaction is opened, so opening an up-to-date database costs one
    // query.
    if (missing.isEmpty())
        return true;
    return Transaction::run(
        db,
        [&](QString* failure) {
            QSqlQuery q(db);
            // The first failed insert returns false to Transaction::run, with its reason in
            // failure.
            for (const auto& [itemId, type] : missing)
                if (!insertLayoutItem(q, itemId, StandardEnvelopes::phoneItem(type, false),
                                      failure))
                    return false;
            return true;
        },
        error);
}

bool Seed::insert(QSqlDatabase& db, QString* error)
{
    // The settings and account rows carry a fixed FID of 1. On PostgreSQL an explicit value does
    // not advance an identity column, so the next values have to be reset after these inserts.
    QSqlQuery q(db);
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
        // The post id serves as the layout's item id too: a type with postId 3 gets FPostID 3 and
        // FPostItemID 3, and its layout rows are found by that same 3.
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
        for (const StandardEnvelopes::Item& item : StandardEnvelopes::items(type))
            if (!insertLayoutItem(q, itemId, item, error))
                return false;
    }
    return true;
}
