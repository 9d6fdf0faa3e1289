/*
 * Runs EnvelopeTypeStore against a real database in a temporary program folder: making, copying,
 * renaming, resizing, feeding, picturing and deleting envelope types. Types 1 to 6 are the
 * standard ones and must come through unchanged, while types made by a test get higher ids. Each
 * test acts through the Store and then checks the outcome with direct SQL, with LayoutLoader or
 * with the Store's picture functions. Refused calls are checked twice, once for their message and
 * once for having left the data as it was.
 */
#include "2-db/Database.h"
#include "2-db/StandardEnvelopes.h"
#include "6-envelope/EnvelopePicture.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "support/TestAppFolder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace Store = EnvelopeTypeStore;

// init() and cleanup() run around each test and, in the data-driven ones, around each row. A row
// can therefore count on just the six standard types being there, and on its own type being the
// seventh.
class TestEnvelopeTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void standardRowsStayAsTheyWere();
    void newTypeHasTheStandardItemsPlacedForItsSize();
    void copyCarriesItemsFeedAndPicture();
    void refusals_data();
    void refusals();
    void deletingATypeInUse();
    void pictureFiles_data();
    void pictureFiles();
    void largePictureIsStoredSmaller();

private:
    std::unique_ptr<TestAppFolder> m_folder;
    // Unlike the database folder, this one lasts for the whole run. Files of the same name are
    // overwritten from row to row.
    QTemporaryDir m_files;
};

namespace {
// Every column of the rows of the six standard types, as one digest.
QByteArray standardRows()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Rows are read in key order, since a digest depends on the order of its input and SQL
    // promises none without ORDER BY.
    const QStringList selects{
        "SELECT * FROM Qel_ZuziZozoList WHERE FPostID <= 6 ORDER BY FPostID",
        "SELECT * FROM Qel_ZuziZozoTypeList WHERE FPostID <= 6 ORDER BY FPostID",
        "SELECT * FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID <= 6 ORDER BY FID"};
    for (const QString& sql : selects) {
        QSqlQuery q(Database::SharedConnection());
        // A failed query gives an empty digest. The caller checks for that, as two failures would
        // otherwise compare equal.
        if (!q.exec(sql))
            return {};
        // Each value is followed by a separator. Without it the neighbours "1", "23" and "12", "3"
        // would feed the same bytes to the digest.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                hash.addData(QByteArray(q.value(i).toString().toUtf8() + '\x1f'));
    }
    return hash.result();
}

// Gives a type's item rows as text, one line per item in FID order, so that a copy equals its
// source only if its items were also inserted in the same order.
QString itemRows(int postItemId)
{
    QSqlQuery q(Database::SharedConnection());
    q.exec(QString("SELECT * FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = %1 ORDER BY FID")
               .arg(postItemId));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // FID and FPostItemID differ by nature.
        for (int i = 2; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join('|');
    }
    return rows.join('\n');
}

// Writes a white image whose top-left quarter is red and returns the path, so the call can stand
// inside another. The format argument decides the encoding whatever the file's extension says.
QString writeImage(const QString& path, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the image is saved.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::red);
    image.save(path, format);
    return path;
}

QString writePdf(const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(230, 160), QPageSize::Millimeter));
    // Declared after the writer and so destroyed before it. Its end completes the document, which
    // is why the file is whole only once this function has returned.
    QPainter painter(&pdf);
    painter.fillRect(QRect(0, 0, pdf.width() / 2, pdf.height() / 2), Qt::blue);
    return path;
}
} // namespace

void TestEnvelopeTypes::init()
{
    m_folder = std::make_unique<TestAppFolder>();
    QVERIFY(m_folder->openDatabase());
}

void TestEnvelopeTypes::cleanup()
{
    m_folder.reset();
}

void TestEnvelopeTypes::standardRowsStayAsTheyWere()
{
    const QByteArray before = standardRows();
    QVERIFY(!before.isEmpty());
    const Store::Result made = Store::create("公司信封", 230, 160);
    QVERIFY2(made.ok, qPrintable(made.message));
    // The copy is then renamed, resized and turned. If it shared any row with type 2, these
    // changes would show in the digest of the standard rows.
    const Store::Result copied = Store::copy(2, "C4复印");
    QVERIFY2(copied.ok, qPrintable(copied.message));
    QVERIFY(Store::rename(copied.postId, "大信封").ok);
    QVERIFY(Store::setSize(copied.postId, 250, 353).ok);
    QVERIFY(Store::setFeed(copied.postId, 2).ok);
    QVERIFY(
        Store::setPicture(made.postId, writeImage(m_files.filePath("a.png"), {50, 40}, "PNG")).ok);
    QVERIFY(Store::remove(made.postId).ok);
    // What is refused of a standard type leaves it too.
    for (int standard = 1; standard <= 6; ++standard) {
        // The arguments are ones an own type would accept: 200 x 100 lies within the limits and 2
        // is a valid feed. The refusals therefore come from the type being standard.
        QVERIFY(!Store::rename(standard, "新名").ok);
        QVERIFY(!Store::setSize(standard, 200, 100).ok);
        QVERIFY(!Store::setFeed(standard, 2).ok);
        QVERIFY(!Store::clearPicture(standard).ok);
        QVERIFY(!Store::remove(standard).ok);
    }
    QCOMPARE(standardRows(), before);
}

void TestEnvelopeTypes::newTypeHasTheStandardItemsPlacedForItsSize()
{
    // Blanks at both ends are dropped and the two in the middle become one, as the stored name
    // below shows.
    const Store::Result made = Store::create("  公司  信封 ", 230, 160);
    QVERIFY2(made.ok, qPrintable(made.message));
    QVERIFY(made.postId > 6);
    QCOMPARE(queryValue("SELECT FPostTemplateName FROM Qel_ZuziZozoList WHERE FPostID = ?",
                        {made.postId})
                 .toString(),
             QString("公司 信封"));

    LayoutWorkingCopy copy;
    QImage picture;
    const LayoutLoadResult loaded = LayoutLoader::load(made.postId, copy, &picture);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message));
    QCOMPARE(copy.page().billWidth, 230.0);
    QCOMPARE(copy.page().billHeight, 160.0);
    // The feed a new type starts with.
    QCOMPARE(copy.page().fangXiang, 1);
    // No picture yet: a blank of the envelope's size on the form's scale.
    QCOMPARE(picture.size(), QSize(575, 400));
    // Only the size is filled in. The expected places come from the standard placement for 230 x
    // 160 and are compared by index, so the order of the items counts too.
    const StandardEnvelopes::Type shape{0, {}, {}, 230, 160};
    const QList<StandardEnvelopes::Item> expected = StandardEnvelopes::items(shape);
    QCOMPARE(copy.itemCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(copy.item(i).fieldName, expected[i].fieldName);
        QCOMPARE(copy.item(i).printX, expected[i].printX);
        QCOMPARE(copy.item(i).printY, expected[i].printY);
    }
}

void TestEnvelopeTypes::copyCarriesItemsFeedAndPicture()
{
    // A standard type's copy: the same items, and its picture file's bytes.
    const Store::Result ofStandard = Store::copy(3, "C5公司");
    QVERIFY2(ofStandard.ok, qPrintable(ofStandard.message));
    QCOMPARE(itemRows(ofStandard.postId), itemRows(3));
    QVERIFY(!Store::pictureBytes(ofStandard.postId).isEmpty());
    QCOMPARE(Store::picture(ofStandard.postId, StandardEnvelopes::kPixelsPerMm).size(),
             QSize(573, 405));

    // An own type's copy: the changed size, feed, offsets, items and picture.
    QVERIFY(Store::setSize(ofStandard.postId, 240, 170).ok);
    QVERIFY(Store::setFeed(ofStandard.postId, 2).ok);
    QVERIFY(Store::setPicture(ofStandard.postId,
                              writeImage(m_files.filePath("p.jpg"), {120, 85}, "JPEG"))
                .ok);
    // Written straight to the tables, with values the standard placement would hardly give, so
    // that finding them in the copy means they were carried over.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeListEntry SET FPrintOfX = 33.3 WHERE FPostItemID = ? "
                    "AND FFieldName = 'TxtClientName'",
                    {ofStandard.postId}));
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = 1.5 WHERE FPostID = ?",
                    {ofStandard.postId}));
    const Store::Result ofOwn = Store::copy(ofStandard.postId, "第二份");
    QVERIFY2(ofOwn.ok, qPrintable(ofOwn.message));
    QCOMPARE(itemRows(ofOwn.postId), itemRows(ofStandard.postId));
    QCOMPARE(Store::pictureBytes(ofOwn.postId), Store::pictureBytes(ofStandard.postId));
    // Joining the columns in SQL shows how they are stored as well: the sizes come out as 240.0
    // and 170.0, so as reals, and the feed as a whole 2.
    QCOMPARE(queryValue("SELECT FBillWidth || 'x' || FBillHeight || ' ' || FBillFangXiang || ' ' "
                        "|| FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = ?",
                        {ofOwn.postId})
                 .toString(),
             QString("240.0x170.0 2 1.5"));
    // 240 x 2.5 is 600 and 170 x 2.5 is 425: the picture comes back at the envelope's size, though
    // the file given had 120 x 85 pixels.
    QCOMPARE(Store::picture(ofOwn.postId, 2.5).size(), QSize(600, 425));
}

// Each operation is a word and, after a colon, its value; refusals() takes them apart. "gone" has
// no value.
void TestEnvelopeTypes::refusals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "name:   "
                                << "请输入信封类型的名称。";
    // One character more than the 30 allowed.
    QTest::newRow("long name") << "name:" + QString(31, QChar(u'长'))
                               << "信封类型的名称最多30个字。";
    // Names are compared without regard to case, and the message repeats the name as it was typed.
    QTest::newRow("a standard name, other case")
        << "name:b6号信封"
        << "已经有名为“b6号信封”的信封类型，请换一个名称。";
    // 49.9 and, in the next row, 500.1 lie just outside the range of 50 to 500, one for each
    // dimension.
    QTest::newRow("narrow") << "size:49.9x100"
                            << "信封的宽度和高度都要在50到500毫米之间。";
    QTest::newRow("tall") << "size:100x500.1"
                          << "信封的宽度和高度都要在50到500毫米之间。";
    QTest::newRow("feed") << "feed:3"
                          << "进纸方向只能是横向打印或纵向打印。";
    QTest::newRow("gone") << "gone"
                          << "这个信封类型已经不存在了。";
}

void TestEnvelopeTypes::refusals()
{
    QFETCH(QString, operation);
    QFETCH(QString, message);
    const Store::Result made = Store::create("自制", 200, 100);
    QVERIFY(made.ok);
    // Everything after the first colon, which is empty for "gone".
    const QString value = operation.section(':', 1);
    Store::Result r;
    if (operation.startsWith("name:")) {
        r = Store::rename(made.postId, value);
        // Compared at once because r is used again: the same name has to be refused with the same
        // message in a rename and in a new type.
        QCOMPARE(r.message, message);
        r = Store::create(value, 200, 100);
    } else if (operation.startsWith("size:")) {
        // "49.9x100" splits at the x into 49.9 and 100.
        r = Store::setSize(made.postId, value.section('x', 0, 0).toDouble(),
                           value.section('x', 1).toDouble());
        QCOMPARE(r.message, message);
        r = Store::create("另一个", value.section('x', 0, 0).toDouble(),
                          value.section('x', 1).toDouble());
    } else if (operation.startsWith("feed:")) {
        r = Store::setFeed(made.postId, value.toInt());
    } else {
        // The type just made has the highest id, so the next one belongs to none.
        r = Store::setSize(made.postId + 1, 200, 100);
    }
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    // Nothing was written: the type is as made, and no other came.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 7);
    // The four values run together without a separator: the name, 200.0, 100.0 and feed 1. The
    // join also needs the type to have its row in both tables.
    QCOMPARE(queryValue("SELECT FPostTemplateName || FBillWidth || FBillHeight || FBillFangXiang "
                        "FROM Qel_ZuziZozoList l JOIN Qel_ZuziZozoTypeList t ON "
                        "t.FPostID = l.FPostID WHERE l.FPostID = ?",
                        {made.postId})
                 .toString(),
             QString("自制200.0100.01"));
}

void TestEnvelopeTypes::deletingATypeInUse()
{
    const Store::Result made = Store::create("快递单", 230, 127);
    QVERIFY(made.ok);
    // A second type of the same size, which must keep its items when the first is deleted.
    QVERIFY(Store::create("未用", 230, 127).ok);
    QCOMPARE(Store::use(made.postId).inUse(), false);
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp) "
                    "VALUES (?, '快递单', '本公司')",
                    {made.postId}));
    // Two saved envelopes carry both the type's id and its name at the time.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientName) "
                    "VALUES (?, '快递单', '张三'), (?, '快递单', '李四')",
                    {made.postId, made.postId}));
    // A rename reaches the profile's copy of the name; the history keeps the old one.
    QVERIFY(Store::rename(made.postId, "顺丰快递单").ok);
    QCOMPARE(
        queryValue("SELECT FPostName FROM Qel_ZuziZozoNoIDList WHERE FPostID = ?", {made.postId})
            .toString(),
        QString("顺丰快递单"));

    // Asked after the rename. The two saved envelopes still bear the old name, so finding them
    // means that they are not looked up by the current one.
    const Store::Use use = Store::use(made.postId);
    QVERIFY(use.inUse());
    QCOMPARE(use.savedEnvelopes, 2);
    QCOMPARE(use.senderProfiles, 1);

    const int itemsBefore = queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry").toInt();
    QVERIFY(Store::remove(made.postId).ok);
    for (const char* table : {"Qel_ZuziZozoList", "Qel_ZuziZozoTypeList", "Qel_ZuziZozoNoIDList"})
        QCOMPARE(queryValue(QString("SELECT COUNT(*) FROM %1 WHERE FPostID = ?").arg(table),
                            {made.postId})
                     .toInt(),
                 0);
    // The item rows drop by exactly the number one type of 230 x 127 has; a larger drop would mean
    // that another type had lost some.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry").toInt(),
             itemsBefore - int(StandardEnvelopes::items({0, {}, {}, 230, 127}).size()));
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave WHERE FPostType = '快递单'").toInt(),
             2);
    // The other own type keeps its layout.
    LayoutWorkingCopy copy;
    // Ids are given out in sequence, so the type made second has the next one.
    QVERIFY(LayoutLoader::load(made.postId + 1, copy, nullptr).ok());
}

void TestEnvelopeTypes::pictureFiles_data()
{
    // An empty error means the file is accepted. "*" means it is refused with a message of which
    // only the start is compared.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("png") << "png"
                         << "";
    // The test writes each kind to picked.png, so what the file is must be told from its content
    // and not from its name.
    QTest::newRow("jpeg named .png") << "jpeg"
                                     << "";
    QTest::newRow("pdf first page") << "pdf"
                                    << "";
    QTest::newRow("text") << "text"
                          << "这个文件不是PNG、JPEG图片或PDF文件，请选择信封的扫描图片。";
    QTest::newRow("gif") << "gif"
                         << "这个文件不是PNG、JPEG图片或PDF文件，请选择信封的扫描图片。";
    QTest::newRow("damaged pdf") << "badpdf"
                                 << "无法读取这个PDF文件（可能已损坏或设有密码）。";
    QTest::newRow("cut png") << "cutpng"
                             << "*";
    QTest::newRow("huge png header") << "hugepng"
                                     << "这张图片太大（最多8000万像素），请用较低的分辨率扫描。";
}

void TestEnvelopeTypes::pictureFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const QString path = m_files.filePath("picked.png");
    if (kind == "png" || kind == "jpeg") {
        writeImage(path, {460, 320}, kind == "png" ? "PNG" : "JPEG");
    } else if (kind == "pdf") {
        writePdf(path);
    } else {
        // The GIF bytes below contain NULs, hence their explicit length of 14.
        QByteArray bytes;
        if (kind == "text")
            bytes = "邮政编码,地址\n";
        else if (kind == "badpdf")
            bytes = "%PDF-1.4\n1 0 obj <<>> garbage";
        else if (kind == "gif")
            bytes = QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
        else {
            // Both remaining kinds start from a proper PNG, which is then spoiled in one way.
            writeImage(path, {460, 320}, "PNG");
            QFile read(path);
            QVERIFY(read.open(QIODevice::ReadOnly));
            bytes = read.readAll();
            // In a PNG the width begins at byte 16, after the 8-byte signature, a 4-byte chunk
            // length and the 4-byte chunk name, with the height right behind it. Both are
            // big-endian, and 0x9c40 is 40000, giving 1600 million pixels against the 80 million
            // allowed.
            if (kind == "cutpng")
                bytes.truncate(bytes.size() / 2);
            else // IHDR says 40000 x 40000; the reader must not allocate it
                bytes.replace(16, 8, QByteArray("\x00\x00\x9c\x40\x00\x00\x9c\x40", 8));
        }
        // Opening for writing empties the file first. It is closed when this block ends, so the
        // bytes are on disk before setPicture() reads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const Store::Result made = Store::create("有图", 230, 160);
    QVERIFY(made.ok);
    // The type gets a picture before the actual attempt, so that a refusal can be seen to leave
    // the earlier one in place.
    QVERIFY(
        Store::setPicture(made.postId, writeImage(m_files.filePath("keep.png"), {23, 16}, "PNG"))
            .ok);
    const QByteArray kept = Store::pictureBytes(made.postId);

    const Store::Result r = Store::setPicture(made.postId, path);
    if (error.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.message));
        const QImage shown = Store::picture(made.postId, 2.5);
        // 230 x 2.5 by 160 x 2.5, for the 460 x 320 images and the PDF page alike.
        QCOMPARE(shown.size(), QSize(575, 400));
        // The top-left quarter was filled: its colour shows there, white beyond.
        QVERIFY(shown.pixelColor(100, 80) != QColor(Qt::white));
        QVERIFY(qGray(shown.pixel(500, 350)) > 240);
        return;
    }
    QVERIFY(!r.ok);
    if (error != "*")
        QCOMPARE(r.message, error);
    else
        QVERIFY(r.message.startsWith("无法读取这张图片"));
    QCOMPARE(Store::pictureBytes(made.postId), kept);
}

void TestEnvelopeTypes::largePictureIsStoredSmaller()
{
    const Store::Result made = Store::create("大图", 500, 300);
    QVERIFY(made.ok);
    QVERIFY(
        Store::setPicture(made.postId, writeImage(m_files.filePath("big.png"), {5000, 3000}, "PNG"))
            .ok);
    const QImage stored = EnvelopePicture::decode(Store::pictureBytes(made.postId));
    // 5000 x 3000 shrinks by the same factor of 0.4 both ways and keeps its shape. For an envelope
    // of 500 x 300 mm that leaves 4 pixels a millimetre.
    QCOMPARE(stored.size(), QSize(2000, 1200));
}

QTEST_MAIN(TestEnvelopeTypes)
#include "test_envelope_types.moc"
