/*
 * Creates, copies, changes, removes, exports and imports envelope types in the database. A type is
 * spread over a catalogue row with its name, a page row with size, feed and picture, and item rows
 * joined to the page by FPostItemID. The calls that change something check their input first, then
 * write, in one transaction where several rows belong together, and answer with a Result holding
 * the type's id or a message. Standard types can be copied and exported, but calls that would
 * change or remove them refuse.
 */
#include "6-envelope/EnvelopeTypeStore.h"

#include "2-db/Database.h"
#include "2-db/Seed.h"
#include "2-db/Sql.h"
#include "2-db/StandardEnvelopes.h"
#include "2-db/Transaction.h"
#include "6-envelope/EnvelopePicture.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"

#include <QFile>
#include <QSqlQuery>

namespace EnvelopeTypeStore {

namespace {
// The ids are left out because a copy gets new ones. copy puts this text in as both target and
// source list, so the two agree; a page column missing here is not carried over to copies.
const char* const kPageCopyColumns = "FBackPic, FBillWidth, FBillHeight, FBillLeft, FBillTop, "
                                     "FBillFangXiang, FSetting1, FBackPicData";
// Leaves out FID, the source row's own id, and FPostItemID, which copy sets to the new type.
const char* const kItemCopyColumns =
    "FFieldName, FFieldCaption, FNotVisible, FNotPrint, FFieldLenSize, FFieldOfX, FFieldOFY, "
    "FFieldOFW, FFieldOFH, FFieldForeColor, FFieldBackColor, FFieldStyleColor, FFieldFontName, "
    "FFieldFontSize, FPrintOfX, FPrintOfY, FPrintOfJJ, FPrintOfSize, FFieldFontBold";

Result typeRefused(const QString& message)
{
    return {false, 0, message};
}

Result done(int postId = 0)
{
    return {true, postId, QString()};
}

QString standardRefusal()
{
    return QStringLiteral("六种标准信封的类型不能修改，可以先复制一份再修改复制的类型。");
}

QString sizeRefusal()
{
    return QStringLiteral("信封的宽度和高度都要在%1到%2毫米之间。").arg(kMinSideMm).arg(kMaxSideMm);
}

// Both limits are allowed sizes. NaN fails the comparisons and is refused as well.
bool sizeAllowed(double widthMm, double heightMm)
{
    return widthMm >= kMinSideMm && widthMm <= kMaxSideMm && heightMm >= kMinSideMm &&
           heightMm <= kMaxSideMm;
}

// The name as it is stored, or an empty text with *refusal set.
QString checkedName(const QString& typed, int exceptPostId, QString* refusal)
{
    // simplified drops outer blanks and shrinks inner runs to one space, so "  A   B " becomes "A
    // B". Length and duplicates are tested on that form, which is also the one stored.
    const QString name = typed.simplified();
    if (name.isEmpty()) {
        *refusal = QStringLiteral("请输入信封类型的名称。");
        return {};
    }
    if (name.size() > kMaxNameLength) {
        *refusal = QStringLiteral("信封类型的名称最多%1个字。").arg(kMaxNameLength);
        return {};
    }
    QSqlQuery q(Database::SharedConnection());
    QString error;
    // exceptPostId is the type being renamed, so keeping its own name is no clash. New types pass
    // 0, a number nextPostId does not hand out.
    if (!Sql::exec(q,
                   "SELECT COUNT(*) FROM Qel_ZuziZozoList WHERE FPostTemplateName = ? AND "
                   "FPostID <> ?",
                   {name, exceptPostId}, &error) ||
        !q.next()) {
        *refusal = error;
        return {};
    }
    if (q.value(0).toInt() > 0) {
        *refusal = QStringLiteral("已经有名为“%1”的信封类型，请换一个名称。").arg(name);
        return {};
    }
    return name;
}

// An id above every type and every layout's items, so no leftover row joins it.
bool nextPostId(QSqlQuery& q, int* postId, QString* error)
{
    // Starting from the count of standard types keeps a new id above it even when the tables are
    // empty, where MAX gives NULL and reads as 0. With six standard types and maxima of 9, 12 and
    // 11, the new id is 13.
    int highest = StandardEnvelopes::all().size();
    for (const char* sql : {"SELECT MAX(FPostID) FROM Qel_ZuziZozoList",
                            "SELECT MAX(FPostItemID) FROM Qel_ZuziZozoTypeList",
                            "SELECT MAX(FPostItemID) FROM Qel_ZuziZozoTypeListEntry"}) {
        if (!Sql::exec(q, sql, {}, error) || !q.next())
            return false;
        highest = std::max(highest, q.value(0).toInt());
    }
    *postId = highest + 1;
    return true;
}

// The page row's item set of a type; 0 when the type has no page row.
int itemSetOf(int postId, QString* error)
{
    // 0 is also the answer to a failed query, so callers look at *error to tell the two apart.
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(q, "SELECT FPostItemID FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId},
                   error))
        return 0;
    return q.next() ? q.value(0).toInt() : 0;
}

// Runs one change of an own type's page row.
Result changeOwnPage(int postId, const char* sql, const QVariantList& values)
{
    // Standard types are stopped here, which is why setSize, setFeed and clearPicture can leave
    // the refusal to this method.
    if (isStandard(postId))
        return typeRefused(standardRefusal());
    QSqlQuery q(Database::SharedConnection());
    QString error;
    if (!Sql::exec(q, sql, values, &error))
        return typeRefused(error);
    // An UPDATE that matches no row is no SQL error; the row count is what shows that the type is
    // gone.
    if (q.numRowsAffected() == 0)
        return typeRefused(QStringLiteral("这个信封类型已经不存在了。"));
    return done(postId);
}
// The rows of a new own type's page: its name, size, feed and picture; the
// page offset starts at 0 and the grid setting is the first type's.
bool insertTypePage(QSqlQuery& q, int postId, const QString& name, double widthMm, double heightMm,
                    int feed, const QByteArray& picture, QString* failure)
{
    // The type's id serves as its item set id too, so the caller must insert the items under the
    // same number. Two rows are written, so call this inside a transaction. An empty picture is
    // bound as NULL, and COALESCE supplies the grid setting when there is no page row to take it
    // from.
    return Sql::exec(q,
                     "INSERT INTO Qel_ZuziZozoList (FPostID, FPostTemplateName) "
                     "VALUES (?, ?)",
                     {postId, name}, failure) &&
           Sql::exec(
               q,
               "INSERT INTO Qel_ZuziZozoTypeList (FPostID, FPostItemID, FBackPic, "
               "FBillWidth, FBillHeight, FBillLeft, FBillTop, FBillFangXiang, "
               "FSetting1, FBackPicData) VALUES (?, ?, '', ?, ?, 0.0, 0.0, ?, "
               "COALESCE((SELECT FSetting1 FROM Qel_ZuziZozoTypeList ORDER BY "
               "FPostID LIMIT 1), '0 '), ?)",
               {postId, postId, widthMm, heightMm, feed,
                picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture)},
               failure);
}
} // namespace

bool isStandard(int postId)
{
    // Compares ids only; a type's name plays no part.
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        if (type.postId == postId)
            return true;
    return false;
}

Result create(const QString& typedName, double widthMm, double heightMm)
{
    QString refusal;
    // An empty name is the sign that checkedName refused and left its reason in refusal. This and
    // the size check come before the transaction, so a refusal writes nothing.
    const QString name = checkedName(typedName, 0, &refusal);
    if (name.isEmpty())
        return typeRefused(refusal);
    if (!sizeAllowed(widthMm, heightMm))
        return typeRefused(sizeRefusal());
    int postId = 0;
    QString error;
    // postId is filled in through the reference capture and passed on only when every step
    // succeeded.
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QSqlQuery q(Database::SharedConnection());
            // Feed 1 is 横向打印, and the empty array means no picture.
            if (!nextPostId(q, &postId, failure) ||
                !insertTypePage(q, postId, name, widthMm, heightMm, 1, {}, failure))
                return false;
            // The new type is described like a standard one of this size, so that
            // StandardEnvelopes::items supplies its starting layout.
            const StandardEnvelopes::Type shape{postId, QString(), name, widthMm, heightMm};
            for (const StandardEnvelopes::Item& item : StandardEnvelopes::items(shape))
                if (!Seed::insertLayoutItem(q, postId, item, failure))
                    return false;
            return true;
        },
        &error);
    return ok ? done(postId) : typeRefused(error);
}

Result copy(int fromPostId, const QString& typedName)
{
    QString refusal;
    const QString name = checkedName(typedName, 0, &refusal);
    if (name.isEmpty())
        return typeRefused(refusal);
    QString error;
    // The source's item set can have another number than its type id, so it is looked up. The copy
    // uses its new id for both.
    const int fromItems = itemSetOf(fromPostId, &error);
    if (fromItems == 0)
        return typeRefused(error.isEmpty() ? QStringLiteral("要复制的信封类型没有版面设置。")
                                           : error);
    // A standard type's picture is a file of the program: the copy keeps its bytes.
    QByteArray standardPicture;
    // The file is read before the transaction starts. If it cannot be opened, the array stays
    // empty and the copy is stored without a picture.
    if (isStandard(fromPostId)) {
        QSqlQuery q(Database::SharedConnection());
        if (!Sql::exec(q, "SELECT FBackPic FROM Qel_ZuziZozoTypeList WHERE FPostID = ?",
                       {fromPostId}, &error) ||
            !q.next())
            return typeRefused(error);
        QFile file(LayoutLoader::picturePath(q.value(0).toString()));
        if (file.open(QIODevice::ReadOnly))
            standardPicture = EnvelopePicture::fromBytes(file.readAll()).bytes;
    }
    int postId = 0;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QSqlQuery q(Database::SharedConnection());
            // The first failing step skips the rest and leaves its message in failure. arg fills
            // both %1 places with the same column list, and ORDER BY FID inserts the items in the
            // source's order.
            if (!nextPostId(q, &postId, failure) ||
                !Sql::exec(q,
                           "INSERT INTO Qel_ZuziZozoList (FPostID, FPostTemplateName) "
                           "VALUES (?, ?)",
                           {postId, name}, failure) ||
                !Sql::exec(q,
                           QStringLiteral("INSERT INTO Qel_ZuziZozoTypeList (FPostID, "
                                          "FPostItemID, %1) SELECT ?, ?, %1 FROM "
                                          "Qel_ZuziZozoTypeList WHERE FPostID = ?")
                               .arg(QLatin1String(kPageCopyColumns)),
                           {postId, postId, fromPostId}, failure) ||
                !Sql::exec(q,
                           QStringLiteral("INSERT INTO Qel_ZuziZozoTypeListEntry (FPostItemID, "
                                          "%1) SELECT ?, %1 FROM Qel_ZuziZozoTypeListEntry "
                                          "WHERE FPostItemID = ? ORDER BY FID")
                               .arg(QLatin1String(kItemCopyColumns)),
                           {postId, fromItems}, failure))
                return false;
            // An own type's picture bytes came over with the page columns. For a standard type the
            // copied file name is now replaced by the bytes read above.
            if (!isStandard(fromPostId))
                return true;
            return Sql::exec(q,
                             "UPDATE Qel_ZuziZozoTypeList SET FBackPic = '', FBackPicData = ? "
                             "WHERE FPostID = ?",
                             {standardPicture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                        : QVariant(standardPicture),
                              postId},
                             failure);
        },
        &error);
    return ok ? done(postId) : typeRefused(error);
}

Result rename(int postId, const QString& typedName)
{
    if (isStandard(postId))
        return typeRefused(standardRefusal());
    QString refusal;
    // Passing the type's own id lets a name be stored again unchanged or with only its blanks
    // tidied.
    const QString name = checkedName(typedName, postId, &refusal);
    if (name.isEmpty())
        return typeRefused(refusal);
    QString error;
    // The name is kept in two tables, so both updates share a transaction; with only the first,
    // sender profiles would go on showing the old name.
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QSqlQuery q(Database::SharedConnection());
            // The sender profiles list the type by the name copied into them.
            return Sql::exec(q,
                             "UPDATE Qel_ZuziZozoList SET FPostTemplateName = ? WHERE FPostID = ?",
                             {name, postId}, failure) &&
                   Sql::exec(q, "UPDATE Qel_ZuziZozoNoIDList SET FPostName = ? WHERE FPostID = ?",
                             {name, postId}, failure);
        },
        &error);
    return ok ? done(postId) : typeRefused(error);
}

Result setSize(int postId, double widthMm, double heightMm)
{
    // A standard type skips the size check so that it gets the refusal for standard types from
    // changeOwnPage, whatever size was asked for.
    if (!isStandard(postId) && !sizeAllowed(widthMm, heightMm))
        return typeRefused(sizeRefusal());
    return changeOwnPage(postId,
                         "UPDATE Qel_ZuziZozoTypeList SET FBillWidth = ?, FBillHeight = ? "
                         "WHERE FPostID = ?",
                         {widthMm, heightMm, postId});
}

Result setFeed(int postId, int fangXiang)
{
    // These are the same two values EnvelopeTypeFile::read accepts, so a type set here can be
    // exported and read again.
    if (fangXiang != 1 && fangXiang != 2)
        return typeRefused(QStringLiteral("进纸方向只能是横向打印或纵向打印。"));
    return changeOwnPage(postId,
                         "UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ? WHERE FPostID = ?",
                         {fangXiang, postId});
}

namespace {
// A picture read and checked becomes the own type's picture.
Result storePicture(int postId, const EnvelopePicture::Read& read)
{
    if (!read.ok())
        return typeRefused(read.error);
    // Emptying FBackPic along with storing the bytes leaves the row with a single source for its
    // picture.
    return changeOwnPage(postId,
                         "UPDATE Qel_ZuziZozoTypeList SET FBackPic = '', FBackPicData = ? "
                         "WHERE FPostID = ?",
                         {read.bytes, postId});
}
} // namespace

Result setPicture(int postId, const QString& path)
{
    // Tested here although changeOwnPage would refuse too, so that the file is not read in vain.
    if (isStandard(postId))
        return typeRefused(standardRefusal());
    return storePicture(postId, EnvelopePicture::fromFile(path));
}

Result setPictureBytes(int postId, const QByteArray& bytes)
{
    // No bytes is a request to remove the picture, not a picture that fails its check.
    if (bytes.isEmpty())
        return clearPicture(postId);
    return storePicture(postId, EnvelopePicture::fromBytes(bytes));
}

Result clearPicture(int postId)
{
    // Both columns have to be cleared: with a name left in FBackPic, picture and exported would
    // fall back to that file.
    return changeOwnPage(postId,
                         "UPDATE Qel_ZuziZozoTypeList SET FBackPic = '', FBackPicData = NULL "
                         "WHERE FPostID = ?",
                         {postId});
}

Use use(int postId, QString* error)
{
    // A failed query leaves its count as Use initialises it, so trust the counts only when no
    // error was reported. The second query runs even if the first one failed.
    Use found;
    QSqlQuery q(Database::SharedConnection());
    if (Sql::exec(q, "SELECT COUNT(*) FROM Qel_ZuziZozoSave WHERE FPostId = ?", {postId}, error) &&
        q.next())
        found.savedEnvelopes = q.value(0).toInt();
    if (Sql::exec(q, "SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList WHERE FPostID = ?", {postId},
                  error) &&
        q.next())
        found.senderProfiles = q.value(0).toInt();
    return found;
}

Result remove(int postId)
{
    if (isStandard(postId))
        return typeRefused(QStringLiteral("六种标准信封的类型不能删除。"));
    QString error;
    // Read before the deletes, because the page row is the link from the type to its items. The
    // error text is tested rather than the number, since 0 can also mean that there is no page
    // row.
    const int items = itemSetOf(postId, &error);
    if (!error.isEmpty())
        return typeRefused(error);
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QSqlQuery q(Database::SharedConnection());
            // The history keeps its rows: they name the type by its text.
            return Sql::exec(q, "DELETE FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = ?",
                             {items}, failure) &&
                   Sql::exec(q, "DELETE FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId},
                             failure) &&
                   Sql::exec(q, "DELETE FROM Qel_ZuziZozoNoIDList WHERE FPostID = ?", {postId},
                             failure) &&
                   Sql::exec(q, "DELETE FROM Qel_ZuziZozoList WHERE FPostID = ?", {postId},
                             failure);
        },
        &error);
    return ok ? done(postId) : typeRefused(error);
}

EnvelopeTypeFile::Content exported(int postId, QString* error)
{
    EnvelopeTypeFile::Content content;
    LayoutWorkingCopy layout;
    const LayoutLoadResult loaded = LayoutLoader::load(postId, layout, nullptr);
    QSqlQuery q(Database::SharedConnection());
    // The name is queried only when the layout loaded, so after a failed load the reason comes
    // from loaded.message.
    if (!loaded.ok() ||
        !Sql::exec(q, "SELECT FPostTemplateName FROM Qel_ZuziZozoList WHERE FPostID = ?", {postId},
                   error) ||
        !q.next()) {
        if (error && !loaded.ok())
            *error = loaded.message;
        return {};
    }
    const PrintLayout page = layout.page();
    content.widthMm = page.billWidth;
    content.heightMm = page.billHeight;
    // Any stored value other than 2 becomes 1, because EnvelopeTypeFile::read refuses a feed that
    // is neither.
    content.feed = page.fangXiang == 2 ? 2 : 1;
    content.items = layout.items();
    content.picture = pictureBytes(postId);
    // Stored bytes come first; a type without them may name a picture file, whose bytes then go
    // into the export. If that file cannot be opened, the export has no picture.
    if (content.picture.isEmpty() && !page.backPic.isEmpty()) {
        QFile file(LayoutLoader::picturePath(page.backPic));
        if (file.open(QIODevice::ReadOnly))
            content.picture = file.readAll();
    }
    // q still stands on the name row, because pictureBytes runs a query of its own.
    content.name = q.value(0).toString();
    return content;
}

Result import(const EnvelopeTypeFile::Content& content, const QString& typedName)
{
    QString refusal;
    // An empty typedName means the name inside the file; either one passes the same checks.
    const QString name = checkedName(typedName.isEmpty() ? content.name : typedName, 0, &refusal);
    if (name.isEmpty())
        return typeRefused(refusal);
    if (!sizeAllowed(content.widthMm, content.heightMm))
        return typeRefused(sizeRefusal());
    QByteArray picture;
    // The picture is decided before the transaction, and the bytes EnvelopePicture returns are
    // stored, not content.picture itself.
    if (!content.picture.isEmpty()) {
        const EnvelopePicture::Read read = EnvelopePicture::fromBytes(content.picture);
        if (!read.ok())
            return typeRefused(read.error);
        picture = read.bytes;
    }
    int postId = 0;
    QString error;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QSqlQuery q(Database::SharedConnection());
            if (!nextPostId(q, &postId, failure) ||
                !insertTypePage(q, postId, name, content.widthMm, content.heightMm, content.feed,
                                picture, failure))
                return false;
            for (const LayoutItem& item : content.items) {
                // Seed::insertLayoutItem takes this type, so each value is carried over by hand; a
                // LayoutItem field added later must be added here too or an import loses it.
                StandardEnvelopes::Item row;
                row.fieldName = item.fieldName;
                row.caption = item.caption;
                row.notVisible = item.notVisible;
                row.notPrint = item.notPrint;
                row.lenSize = item.lenSize;
                row.x = item.fieldX;
                row.y = item.fieldY;
                row.w = item.fieldW;
                row.h = item.fieldH;
                // Colours that came through EnvelopeTypeFile::read are at most 16777215 and fit an
                // int.
                row.foreColor = int(item.foreColor);
                row.backColor = int(item.backColor);
                row.styleColor = int(item.styleColor);
                row.fontName = item.fontName;
                row.fontSize = item.fontSize;
                row.printX = item.printX;
                row.printY = item.printY;
                row.pitch = item.printPitch;
                row.wrap = item.printWrap;
                row.bold = item.bold;
                if (!Seed::insertLayoutItem(q, postId, row, failure))
                    return false;
            }
            return true;
        },
        &error);
    return ok ? done(postId) : typeRefused(error);
}

QByteArray pictureBytes(int postId, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    // A failed query, a missing page row and a NULL picture all give an empty array; only the
    // first is an error.
    if (!Sql::exec(q, "SELECT FBackPicData FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId},
                   error) ||
        !q.next())
        return {};
    return q.value(0).toByteArray();
}

QImage picture(int postId, double pixelsPerMm, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    if (!Sql::exec(q,
                   "SELECT FBackPic, FBackPicData, FBillWidth, FBillHeight "
                   "FROM Qel_ZuziZozoTypeList WHERE FPostID = ?",
                   {postId}, error) ||
        !q.next())
        return {};
    const double widthMm = q.value(2).toDouble(), heightMm = q.value(3).toDouble();
    // The size is rounded to whole pixels: 220 by 110 mm at 4 pixels per mm gives 880 by 440.
    const QSize size(qRound(widthMm * pixelsPerMm), qRound(heightMm * pixelsPerMm));
    QImage image = EnvelopePicture::decode(q.value(1).toByteArray());
    // The sources are tried in order: stored bytes, the named file, then a blank envelope. A row
    // without a usable picture thus still gives an image to draw on, unlike the null image
    // returned above when there is no row.
    if (image.isNull() && !q.value(0).toString().isEmpty())
        image.load(LayoutLoader::picturePath(q.value(0).toString()));
    if (image.isNull())
        return EnvelopePicture::blank(widthMm, heightMm, pixelsPerMm);
    // The picture covers the envelope, whatever its own proportions.
    return image.size() == size
               ? image
               : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace EnvelopeTypeStore
