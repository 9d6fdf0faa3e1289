#include "3-components/SubstringScan.h"
#include "3-components/TextColumnIndex.h"

#include <QtTest>
#include <algorithm>
#include <vector>

// A column held in memory answers as "LIKE '%text%'" with %, _ and \ escaped:
// anywhere in the text, ASCII letters without case, nothing else folded.
class TestTextColumnIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsAsLike_data();
    void findsAsLike();
    void followsChanges();
    void aRangeOfKeysFindsTheWholeFindsThere_data();
    void aRangeOfKeysFindsTheWholeFindsThere();
    void findsAsPlainSearchOverManyRows_data();
    void findsAsPlainSearchOverManyRows();
    void everyScanFindsEveryOccurrence_data();
    void everyScanFindsEveryOccurrence();
};

void TestTextColumnIndex::findsAsLike_data()
{
    QTest::addColumn<bool>("wide"); // a Chinese text among the rows
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("keys");
    for (const bool wide : {false, true}) {
        const char* tag = wide ? "wide" : "narrow";
        QTest::addRow("%s: letters without case", tag) << wide << "aB" << QList<int>{1, 5};
        QTest::addRow("%s: one letter", tag) << wide << "c" << QList<int>{1, 5};
        QTest::addRow("%s: Latin-1 kept apart from ASCII", tag) << wide << "é" << QList<int>{2};
        QTest::addRow("%s: only ASCII folds", tag) << wide << "É" << QList<int>{};
        QTest::addRow("%s: percent and underscore are plain", tag) << wide << "%_" << QList<int>{3};
        QTest::addRow("%s: backslash is plain", tag) << wide << "\\" << QList<int>{3};
        QTest::addRow("%s: not across two rows", tag) << wide << "cé" << QList<int>{};
        QTest::addRow("%s: no row holds it", tag) << wide << "z" << QList<int>{};
    }
    QTest::addRow("wide: a Chinese character") << true << "张" << QList<int>{6};
}

void TestTextColumnIndex::findsAsLike()
{
    QFETCH(bool, wide);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, keys);
    TextColumnIndex index;
    index.append(1, u"ABC");
    index.append(2, u"é");
    index.append(3, u"50%_\\");
    index.append(4, u"");
    index.append(5, u"xabc");
    if (wide)
        index.append(6, u"张三");
    QCOMPARE(index.find(pattern), keys);
}

void TestTextColumnIndex::followsChanges()
{
    TextColumnIndex index;
    index.append(1, u"张三");
    index.append(2, u"李四");
    index.set(2, u"张四"); // edited
    index.set(3, u"王张"); // added
    index.remove(1);
    QCOMPARE(index.find(u"张"), (QList<int>{2, 3}));
    QCOMPARE(index.find(u"李"), QList<int>{});
    QCOMPARE(index.rowCount(), 2);
}

void TestTextColumnIndex::aRangeOfKeysFindsTheWholeFindsThere_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("narrow") << false;
    QTest::newRow("wide") << true;
}

// A search that wants the first matches reads a range of keys at a time: a
// range finds exactly the matches of the whole search within it, rows
// changed, added and removed since reading included.
void TestTextColumnIndex::aRangeOfKeysFindsTheWholeFindsThere()
{
    QFETCH(bool, wide);
    TextColumnIndex index;
    for (int key = 10; key <= 400; key += 3) // keys with gaps
        index.append(key, key % 7 == 0 ? (wide ? u"张ab" : u"xab") : (wide ? u"李" : u"yy"));
    index.set(31, u"ab");  // edited into a match
    index.set(28, u"zz");  // edited out of one
    index.set(500, u"ab"); // added after the last
    index.set(5, u"ab");   // added before the first
    index.remove(70);
    const QList<int> whole = index.find(u"AB");
    QVERIFY(whole.contains(31) && !whole.contains(28) && !whole.contains(70));
    QCOMPARE(index.firstKey(), 5);
    QCOMPARE(index.lastKey(), 500);
    const QList<std::pair<int, int>> ranges{{5, 5},     {6, 30},     {31, 31},   {0, 9},
                                            {11, 12},   {28, 100},   {101, 399}, {400, 499},
                                            {500, 900}, {901, 2000}, {-50, 4000}};
    for (const auto& [from, to] : ranges) {
        std::vector<int> found;
        index.findInto(u"AB", from, to, &found);
        std::sort(found.begin(), found.end());
        QList<int> expected;
        for (int key : whole)
            if (key >= from && key <= to)
                expected << key;
        QCOMPARE(QList<int>(found.begin(), found.end()), expected);
    }
}

void TestTextColumnIndex::findsAsPlainSearchOverManyRows_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("utf8"); // read as the database's bytes
    for (const bool wide : {false, true})
        for (const bool utf8 : {false, true})
            QTest::addRow("%s, %s", wide ? "wide" : "narrow", utf8 ? "UTF-8" : "UTF-16")
                << wide << utf8;
}

// Rows of every length (matches at the start and end of a row, across the
// blocks a scan compares at once, in neighbouring rows and far apart), found
// as a plain search of the folded texts finds them.
void TestTextColumnIndex::findsAsPlainSearchOverManyRows()
{
    QFETCH(bool, wide);
    QFETCH(bool, utf8);
    const QString letters = wide ? QStringLiteral("aB路张xyZ1é") : QStringLiteral("aBcxyZ1é%");
    TextColumnIndex index;
    QStringList texts;
    quint32 seed = 7;
    for (int key = 1; key <= 3000; ++key) {
        QString text;
        seed = seed * 1103515245 + 12345;
        const int length = int(seed >> 16) % 40;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            text += letters.at(int(seed >> 16) % letters.size());
        }
        texts << text;
        if (utf8) {
            const QByteArray bytes = text.toUtf8();
            index.appendUtf8(key, bytes.constData(), size_t(bytes.size()));
        } else {
            index.append(key, text);
        }
    }
    const QStringList patterns =
        wide ? QStringList{"路", "张x", "ab", "Z1路", "é", "xyzxy", "张张张"}
             : QStringList{"a", "Cx", "ab", "z1é", "é%", "xyzxy", "q"};
    for (const QString& pattern : patterns) {
        QList<int> expected;
        for (int i = 0; i < texts.size(); ++i)
            if (texts.at(i).toLower().contains(pattern.toLower()))
                expected << i + 1;
        QCOMPARE(index.find(pattern), expected);
    }
}

namespace {
// Every position of needle in text, by the scan, one call after another.
template <typename Unit, typename Scan>
std::vector<size_t> occurrences(Scan scan, const std::vector<Unit>& text,
                                const std::vector<Unit>& needle)
{
    std::vector<size_t> found;
    for (size_t at = 0;; ++at) {
        at = scan(text.data(), text.size(), at, needle.data(), needle.size());
        if (at == text.size())
            return found;
        found.push_back(at);
    }
}

template <typename Unit>
std::vector<size_t> expectedOccurrences(const std::vector<Unit>& text,
                                        const std::vector<Unit>& needle)
{
    std::vector<size_t> found;
    for (auto it = text.begin();; ++it) {
        it = std::search(it, text.end(), needle.begin(), needle.end());
        if (it == text.end())
            return found;
        found.push_back(size_t(it - text.begin()));
    }
}

// Texts over a few units (so that first and last units of a needle agree
// often without the middle) and needles of every length up to past the
// 16-byte block, found by the scan as std::search finds them.
template <typename Unit, typename Scan> void checkScan(Scan scan)
{
    quint32 seed = 11;
    auto next = [&seed]() {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    const Unit alphabet[] = {Unit(1), Unit(2), Unit(3), Unit(sizeof(Unit) == 1 ? 0xE5 : 0x5F20)};
    for (int round = 0; round < 200; ++round) {
        std::vector<Unit> text(next() % 100);
        for (Unit& u : text)
            u = alphabet[next() % 4];
        std::vector<Unit> needle(1 + next() % 20);
        for (Unit& u : needle)
            u = alphabet[next() % (round % 2 == 0 ? 2 : 4)];
        QCOMPARE(occurrences(scan, text, needle), expectedOccurrences(text, needle));
    }
}
} // namespace

void TestTextColumnIndex::everyScanFindsEveryOccurrence_data()
{
    QTest::addColumn<bool>("sse2");
    QTest::newRow("plain") << false;
#ifdef QEL_SCAN_SSE2
    QTest::newRow("sse2") << true;
#endif
}

void TestTextColumnIndex::everyScanFindsEveryOccurrence()
{
    QFETCH(bool, sse2);
    if (!sse2) {
        checkScan<char>(&SubstringScan::plainFind<char>);
        checkScan<char16_t>(&SubstringScan::plainFind<char16_t>);
    }
#ifdef QEL_SCAN_SSE2
    if (sse2) {
        checkScan<char>(&SubstringScan::sse2Find<char>);
        checkScan<char16_t>(&SubstringScan::sse2Find<char16_t>);
    }
#endif
}

QTEST_MAIN(TestTextColumnIndex)
#include "test_text_column_index.moc"
