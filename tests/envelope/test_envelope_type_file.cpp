/*
 * Checks that EnvelopeTypeFile writes a type as JSON bytes and reads it back without loss, and
 * that its reader answers bytes it cannot accept with one exact message. The round trips start
 * from sample() or plainSample(), which build their content anew on each call. The refusal rows
 * hold either raw bytes or the written sample with its parsed JSON altered by changed(), and one
 * shared check compares the resulting error text. No database or window takes part.
 */
#include "6-envelope/EnvelopeTypeFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestEnvelopeTypeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesAndReadsBack();
    void plainTypeStaysVersion1();
    void refusesWhatIsNotAGoodTypeFile_data();
    void refusesWhatIsNotAGoodTypeFile();
};

namespace {
EnvelopeTypeFile::Content sample()
{
    EnvelopeTypeFile::Content c;
    c.name = QStringLiteral("公司信封");
    c.widthMm = 230;
    c.heightMm = 160;
    c.feed = 2;
    // The length is given because the bytes include a NUL: taken as a plain C string, the data
    // would end after 8 bytes and lose the last two. Such a short run is no drawable image; the
    // round trip compares it byte for byte.
    c.picture = QByteArray("\x89PNG\r\n\x1a\n\x00\xff", 10);
    LayoutItem code;
    code.fieldName = QStringLiteral("ZuziZozoInput1");
    code.caption = QStringLiteral("收信人邮编");
    code.notPrint = QStringLiteral("打印");
    code.lenSize = 6;
    code.fieldX = 36;
    code.fieldY = 31;
    code.fieldW = 155;
    code.fieldH = 25;
    code.foreColor = 0xFF;
    code.backColor = 0xFFFFFF;
    code.styleColor = 0x0000FF;
    code.fontName = QStringLiteral("宋体");
    code.fontSize = 19;
    code.printX = 14.53;
    code.printY = 12.47;
    code.printPitch = 8.8;
    // Each further item starts as a copy of an earlier one, so a value changed in code reaches the
    // others unless they set it themselves. date, for example, takes its wrap of 40 from fixed.
    LayoutItem name = code;
    name.fieldName = QStringLiteral("TxtClientName");
    name.caption = QStringLiteral("收信人姓名");
    name.notPrint = QStringLiteral("不打印");
    name.notVisible = true;
    name.lenSize = 0;
    name.printPitch = 0;
    name.printWrap = 3;
    name.bold = true;
    LayoutItem fixed = code;
    fixed.fieldName = QStringLiteral("LblFixedText1");
    fixed.caption = QStringLiteral("内部资料 请勿折叠");
    fixed.lenSize = 0;
    fixed.printPitch = 0;
    fixed.printWrap = 40;
    LayoutItem date = fixed;
    date.fieldName = QStringLiteral("LblPrintDate1");
    date.caption = QStringLiteral("yyyy-MM-dd");
    date.bold = true;
    // The order matters to the tests: plainSample() keeps the first two, setFirstItem() alters
    // code, and the duplicate row needs TxtClientName to be a later item than the one it renames.
    c.items = {code, name, fixed, date};
    return c;
}

// The sample without what only version 2 carries.
EnvelopeTypeFile::Content plainSample()
{
    EnvelopeTypeFile::Content c = sample();
    // Drops the fixed text and the date. The name item that stays is still bold, so its flag has
    // to be cleared as well.
    c.items = c.items.mid(0, 2);
    c.items[1].bold = false;
    return c;
}

// Writes the sample, lets the callback alter the parsed root object and serialises it again, so
// everything the callback leaves alone keeps the value the writer gave it.
QByteArray changed(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject root = QJsonDocument::fromJson(EnvelopeTypeFile::write(sample())).object();
    change(root);
    return QJsonDocument(root).toJson();
}

// Sets one member of the first item. An undefined value takes the member out instead, which is how
// rows ask for a missing key.
void setFirstItem(QJsonObject& root, const QString& key, const QJsonValue& value)
{
    QJsonArray items = root.value("items").toArray();
    QJsonObject first = items.at(0).toObject();
    if (value.isUndefined())
        first.remove(key);
    else
        first.insert(key, value);
    // toArray() and toObject() hand out copies, so the altered item must go back into the array
    // and the array back into the root, or the change would be lost.
    items.replace(0, first);
    root.insert("items", items);
}
} // namespace

void TestEnvelopeTypeFile::writesAndReadsBack()
{
    const QByteArray bytes = EnvelopeTypeFile::write(sample());
    // Millimetres and names a person can read in the file.
    QVERIFY(bytes.contains("\"widthMm\": 230"));
    // The space after the colon belongs to Qt's indented JSON, so compact output would fail here.
    // contains() would also accept further digits after 14.53; the number itself is compared after
    // reading.
    QVERIFY(bytes.contains("\"xMm\": 14.53"));
    QVERIFY(bytes.contains(QStringLiteral("收信人姓名").toUtf8()));
    const EnvelopeTypeFile::Read read = EnvelopeTypeFile::read(bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    const EnvelopeTypeFile::Content& c = read.content;
    QCOMPARE(c.name, sample().name);
    QCOMPARE(c.feed, 2);
    QCOMPARE(c.picture, sample().picture);
    QVERIFY(bytes.contains("\"version\": 2"));
    // The sizes are compared before the loop, since a failed QCOMPARE leaves the function and both
    // lists are then indexed with the same i.
    QCOMPARE(c.items.size(), sample().items.size());
    for (int i = 0; i < c.items.size(); ++i) {
        const LayoutItem &a = c.items[i], &b = sample().items[i];
        QCOMPARE(a.fieldName, b.fieldName);
        QCOMPARE(a.caption, b.caption);
        QCOMPARE(a.notPrint, b.notPrint);
        QCOMPARE(a.notVisible, b.notVisible);
        QCOMPARE(a.lenSize, b.lenSize);
        QCOMPARE(a.bold, b.bold);
        QCOMPARE(QList<double>({a.fieldX, a.fieldY, a.fieldW, a.fieldH, a.fontSize, a.printX,
                                a.printY, a.printPitch, a.printWrap}),
                 QList<double>({b.fieldX, b.fieldY, b.fieldW, b.fieldH, b.fontSize, b.printX,
                                b.printY, b.printPitch, b.printWrap}));
        QCOMPARE(QList<qint64>({a.foreColor, a.backColor, a.styleColor}),
                 QList<qint64>({b.foreColor, b.backColor, b.styleColor}));
    }
    // Without a picture.
    EnvelopeTypeFile::Content bare = sample();
    bare.picture.clear();
    QVERIFY(EnvelopeTypeFile::read(EnvelopeTypeFile::write(bare)).content.picture.isEmpty());
}

// A type without bold, fixed texts or a date is written as version 1, which
// earlier programs read; a version 1 file (no "bold") reads as not bold.
void TestEnvelopeTypeFile::plainTypeStaysVersion1()
{
    const QByteArray bytes = EnvelopeTypeFile::write(plainSample());
    QVERIFY(bytes.contains("\"version\": 1"));
    // The search runs over the whole file, so not one item may carry the key, not even with the
    // value false.
    QVERIFY(!bytes.contains("\"bold\""));
    const EnvelopeTypeFile::Read read = EnvelopeTypeFile::read(bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.content.items.size(), 2);
    QVERIFY(!read.content.items[0].bold && !read.content.items[1].bold);
}

// Qt Test calls this first and then runs the test of the same name without _data once for each
// row.
void TestEnvelopeTypeFile::refusesWhatIsNotAGoodTypeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray good = EnvelopeTypeFile::write(sample());
    // A workbook in ZIP form starts with these four bytes. It is reported as another program's
    // file, not as a damaged one.
    QTest::newRow("a workbook") << QByteArray("PK\x03\x04 whatever")
                                << "这不是信封类型文件（可能是别的程序的文件）。";
    QTest::newRow("other json") << QByteArray(R"({"format": "something", "items": []})")
                                << "这不是信封类型文件（可能是别的程序的文件）。";
    // Half a file still begins the way the writer begins it, and the reader calls that damaged
    // rather than foreign.
    QTest::newRow("cut off") << good.left(good.size() / 2)
                             << "信封类型文件已损坏：不是完整的JSON。";
    // The sample is written as version 2, so 3 is the next number up.
    QTest::newRow("newer") << changed([](QJsonObject& r) { r.insert("version", 3); })
                           << "这个信封类型文件是较新版本的程序导出的，请先升级本程序。";
    QTest::newRow("too wide") << changed([](QJsonObject& r) { r.insert("widthMm", 501); })
                              << "信封类型文件已损坏：“widthMm”不是50到500之间的数。";
    QTest::newRow("size as text") << changed([](QJsonObject& r) { r.insert("heightMm", "160"); })
                                  << "信封类型文件已损坏：“heightMm”不是50到500之间的数。";
    // 1.5 lies between the two feeds 1 and 2; a reader that rounded or cut it to a whole number
    // would let it through.
    QTest::newRow("half a feed") << changed([](QJsonObject& r) { r.insert("feed", 1.5); })
                                 << "信封类型文件已损坏：进纸方向不对。";
    QTest::newRow("picture not base64")
        << changed([](QJsonObject& r) { r.insert("picture", "@@@@"); })
        << "信封类型文件已损坏：图片数据不完整。";
    QTest::newRow("no items") << changed([](QJsonObject& r) { r.insert("items", QJsonArray()); })
                              << "信封类型文件已损坏：项目表不对（1到64个项目）。";
    QTest::newRow("too many items") << changed([](QJsonObject& r) {
        QJsonArray items;
        // 65 is one more than allowed. The entries are the same item repeated, so the expected
        // message also shows that the count is judged before duplicates.
        for (int i = 0; i < 65; ++i)
            items.append(r.value("items").toArray().at(0));
        r.insert("items", items);
    }) << "信封类型文件已损坏：项目表不对（1到64个项目）。";
    QTest::newRow("a control the form lacks")
        << changed([](QJsonObject& r) { setFirstItem(r, "field", "TxtEvil"); })
        << "信封类型文件已损坏：信封上没有“TxtEvil”这个项目。";
    // The first item takes the name the second already has.
    QTest::newRow("an item twice")
        << changed([](QJsonObject& r) { setFirstItem(r, "field", "TxtClientName"); })
        << "信封类型文件已损坏：项目“TxtClientName”出现了两次。";
    QTest::newRow("font size 0") << changed([](QJsonObject& r) { setFirstItem(r, "sizePt", 0); })
                                 << "信封类型文件已损坏：“sizePt”不是4到72之间的数。";
    // A caption that is too long shares its message with one that is missing or not text.
    QTest::newRow("long caption") << changed([](QJsonObject& r) {
        setFirstItem(r, "caption", QString(201, 'x'));
    }) << "信封类型文件已损坏：“caption”不是文字或太长。";
    QTest::newRow("no printed flag")
        << changed([](QJsonObject& r) { setFirstItem(r, "printed", QJsonValue::Undefined); })
        << "信封类型文件已损坏：“printed”不是是或否。";
    // The sample is version 2, where the flag is required; plainTypeStaysVersion1() shows a
    // version 1 file doing without it.
    QTest::newRow("version 2 item without bold")
        << changed([](QJsonObject& r) { setFirstItem(r, "bold", QJsonValue::Undefined); })
        << "信封类型文件已损坏：“bold”不是是或否。";
    // A lone space counts as empty for a fixed text. The field is renamed too, to number 2,
    // because the sample already holds LblFixedText1 and would otherwise clash with it.
    QTest::newRow("empty fixed text") << changed([](QJsonObject& r) {
        setFirstItem(r, "field", "LblFixedText2");
        setFirstItem(r, "caption", " ");
    }) << "信封类型文件已损坏：固定文字是空的。";
    // Qt could format a date with this pattern, but the reader takes only formats it knows.
    QTest::newRow("date in a format of its own") << changed([](QJsonObject& r) {
        setFirstItem(r, "field", "LblPrintDate2");
        setFirstItem(r, "caption", "dddd MMMM");
    }) << "信封类型文件已损坏：日期格式“dddd MMMM”不对。";
    QTest::newRow("a fixed text numbered 0")
        << changed([](QJsonObject& r) { setFirstItem(r, "field", "LblFixedText0"); })
        << "信封类型文件已损坏：信封上没有“LblFixedText0”这个项目。";
    // Three values are given, so the array is complete and only the -1 can be the cause.
    QTest::newRow("colour out of range") << changed([](QJsonObject& r) {
        setFirstItem(r, "colours", QJsonArray{0, -1, 0});
    }) << "信封类型文件已损坏：项目的颜色不对。";
    QTest::newRow("screen place missing") << changed([](QJsonObject& r) {
        setFirstItem(r, "screen", QJsonArray{1, 2});
    }) << "信封类型文件已损坏：项目的屏幕位置或颜色不完整。";
    // The brackets balance, so the bytes are well-formed JSON, yet nested far deeper than any type
    // file and without the object one consists of.
    QTest::newRow("deeply nested") << QByteArray(5000, '[') + QByteArray(5000, ']')
                                   << "这不是信封类型文件（可能是别的程序的文件）。";
    // One byte over the limit. Blanks alone would be no type file either, so the expected message
    // shows that the size is judged before the content.
    QTest::newRow("too large") << QByteArray(EnvelopeTypeFile::kMaxFileBytes + 1, ' ')
                               << "信封类型文件太大（最多48 MB）。";
}

void TestEnvelopeTypeFile::refusesWhatIsNotAGoodTypeFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QCOMPARE(EnvelopeTypeFile::read(bytes).error, error);
}

QTEST_MAIN(TestEnvelopeTypeFile)
#include "test_envelope_type_file.moc"
