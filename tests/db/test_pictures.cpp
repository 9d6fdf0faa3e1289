#include "2-db/Database.h"
#include "2-db/StandardEnvelopes.h"
#include "support/TestAppFolder.h"

#include <QImage>
#include <QSqlQuery>
#include <QtTest>

// The shipped envelope pictures are drawn from the seed geometry: their size is
// the envelope's at the picture scale, and the red code boxes lie where the
// seed layout prints and places the postal codes.
class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesMatchTheSeed_data();
    void picturesMatchTheSeed();
};

namespace {
bool isRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120;
}

// Whether some pixel near (x, y) in the picture is red.
bool redNear(const QImage& image, double xMm, double yMm)
{
    const int cx = qRound(xMm * StandardEnvelopes::kPixelsPerMm);
    const int cy = qRound(yMm * StandardEnvelopes::kPixelsPerMm);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(cx + dx, cy + dy) && isRed(image.pixel(cx + dx, cy + dy)))
                return true;
    return false;
}
} // namespace

void TestPictures::picturesMatchTheSeed_data()
{
    QTest::addColumn<int>("postId");
    for (const auto& type : StandardEnvelopes::all())
        QTest::newRow(qPrintable(type.code)) << type.postId;
}

void TestPictures::picturesMatchTheSeed()
{
    QFETCH(int, postId);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QSqlQuery q(Database::SharedConnection());
    QVERIFY(q.prepare("SELECT FBackPic, FBillWidth, FBillHeight, FPostItemID "
                      "FROM Qel_ZuziZozoTypeList WHERE FPostID = ?"));
    q.addBindValue(postId);
    QVERIFY(q.exec() && q.next());
    const QImage image(app.path() + "Picture/" + q.value(0).toString());
    QVERIFY(!image.isNull());
    const double w = q.value(1).toDouble(), h = q.value(2).toDouble();
    QCOMPARE(image.size(), QSize(qRound(w * 2.5), qRound(h * 2.5)));
    // Fits an envelope form on a 1366x768 screen.
    QVERIFY(image.width() <= 1300 && image.height() <= 600);

    // The recipient's code is printed inside the red boxes, one digit a box.
    QSqlQuery item(Database::SharedConnection());
    QVERIFY(item.prepare("SELECT FPrintOfX, FPrintOfY, FPrintOfJJ, FFieldFontSize, FFieldOfX, "
                         "FFieldOFY, FFieldOFW, FFieldOFH FROM Qel_ZuziZozoTypeListEntry "
                         "WHERE FPostItemID = ? AND FFieldName = 'ZuziZozoInput1'"));
    item.addBindValue(q.value(3));
    QVERIFY(item.exec() && item.next());
    const double x = item.value(0).toDouble(), y = item.value(1).toDouble();
    const double pitch = item.value(2).toDouble();
    const double digitMm = item.value(3).toDouble() * 25.4 / 72;
    for (int i = 0; i < 6; ++i) {
        const double left = x + i * pitch;
        // Red frame left of and right of the digit, on its middle line.
        bool leftEdge = false, rightEdge = false;
        for (double d = 0.2; d < 3.5; d += 0.2) {
            leftEdge = leftEdge || redNear(image, left - d, y + digitMm / 2);
            rightEdge = rightEdge || redNear(image, left + digitMm / 2 + d, y + digitMm / 2);
        }
        QVERIFY2(leftEdge && rightEdge, qPrintable(QString("digit %1").arg(i)));
    }
    // The input control covers the boxes on screen.
    const QRectF control(item.value(4).toDouble(), item.value(5).toDouble(),
                         item.value(6).toDouble(), item.value(7).toDouble());
    const auto boxes = StandardEnvelopes::recipientCodeBoxes(StandardEnvelopes::all()[postId - 1]);
    QVERIFY(qAbs(control.left() - boxes.left * 2.5) <= 1);
    QVERIFY(qAbs(control.right() - boxes.right() * 2.5) <= 1);
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
