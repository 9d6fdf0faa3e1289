#include "3-components/SubstringScan.h"
#include "3-components/TextColumnIndex.h"

#include <QtTest>
#include <algorithm>
#include <map>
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
    void aNulEndsTheText_data();
    void aNulEndsTheText();
    void columnsReadTogetherShareTheirKeys_data();
    void columnsReadTogetherShareTheirKeys();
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

void TestTextColumnIndex::aNulEndsTheText_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("utf8");
    for (const bool wide : {false, true})
        for (const bool utf8 : {false, true})
            QTest::addRow("%s, %s", wide ? "wide" : "narrow", utf8 ? "UTF-8" : "UTF-16")
                << wide << utf8;
}

// LIKE reads a value up to a 0 in it: what follows is not found, and the
// rows after it keep their own keys.
void TestTextColumnIndex::aNulEndsTheText()
{
    QFETCH(bool, wide);
    QFETCH(bool, utf8);
    const QList<QString> texts{QStringLiteral("xy"), QString::fromUtf16(u"ab\0cd", 5),
                               wide ? QStringLiteral("cd张") : QStringLiteral("cd"),
                               QString::fromUtf16(u"\0cd", 3), QStringLiteral("bc")};
    TextColumnIndex index;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray bytes = texts.at(i).toUtf8();
        if (utf8)
            index.appendUtf8(int(i) + 1, bytes.constData(), size_t(bytes.size()));
        else
            index.append(int(i) + 1, texts.at(i));
    }
    index.set(6, QString::fromUtf16(u"x\0cd", 4));
    QCOMPARE(index.find(u"cd"), QList<int>{3});
    QCOMPARE(index.find(u"b"), (QList<int>{2, 5}));
    QCOMPARE(index.find(u"x"), (QList<int>{1, 6}));
}

void TestTextColumnIndex::columnsReadTogetherShareTheirKeys_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("narrow") << false;
    QTest::newRow("wide") << true;
}

// Columns read together keep one array of keys. A row set or removed in
// one of them changes that one only; rows appended later with the same
// keys still share, with another key a column takes the keys as its own.
// Every column answers as a plain search of what it was given.
void TestTextColumnIndex::columnsReadTogetherShareTheirKeys()
{
    QFETCH(bool, wide);
    constexpr int kColumns = 3;
    TextColumnIndex columns[kColumns];
    TextColumnIndex alone[kColumns]; // the same rows, each column by itself
    TextColumnIndex::shareKeys({&columns[0], &columns[1], &columns[2]});
    std::map<int, QString> expected[kColumns];
    const QString letters = wide ? QStringLiteral("ab张") : QStringLiteral("abc");
    const auto text = [&letters](int key, int column) {
        QString t;
        for (int n = key * 7 + column * 3; n > 0; n /= 3)
            t += letters.at(n % 3);
        return t;
    };
    const auto append = [&](int column, int key, const QString& t) {
        columns[column].append(key, t);
        expected[column][key] = t;
    };
    for (int key = 3; key < 3000; key += 2)
        for (int c = 0; c < kColumns; ++c) {
            append(c, key, text(key, c));
            alone[c].append(key, text(key, c));
        }
    size_t together = 0, apart = 0;
    for (int c = 0; c < kColumns; ++c) {
        together += columns[c].bytes();
        apart += alone[c].bytes();
    }
    QVERIFY2(together + 2 * 1498 * sizeof(int) <= apart, "the keys are held once");

    columns[1].set(101, u"zz");
    expected[1][101] = QStringLiteral("zz");
    columns[2].remove(203);
    expected[2].erase(203);
    columns[1].set(4, u"a"); // a row set between two read
    expected[1][4] = QStringLiteral("a");
    append(0, 5000, QStringLiteral("ab")); // rows read later: first the same keys
    append(1, 5000, QStringLiteral("ba"));
    append(2, 5001, QStringLiteral("ab")); // then another key
    append(1, 5002, QStringLiteral("aa"));
    append(0, 5003, QStringLiteral("ab"));
    append(2, 5002, QStringLiteral("ab")); // not the order it was appended in elsewhere

    for (int c = 0; c < kColumns; ++c) {
        QCOMPARE(columns[c].rowCount(), int(expected[c].size()));
        QCOMPARE(columns[c].lastKey(), expected[c].rbegin()->first);
        for (const QString& pattern : QStringList{"", "ab", "a", "z", "ba张", "bb"}) {
            QList<int> found;
            for (const auto& [key, t] : expected[c])
                if (t.contains(pattern))
                    found << key;
            QCOMPARE(columns[c].find(pattern), found);
            std::vector<int> range;
            columns[c].findInto(pattern, 100, 4000, &range);
            std::sort(range.begin(), range.end());
            found.removeIf([](int key) { return key < 100 || key > 4000; });
            QCOMPARE(QList<int>(range.begin(), range.end()), found);
        }
    }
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
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("longEvery"); // a row of 25,000 characters every so many
    for (const bool wide : {false, true})
        for (const bool utf8 : {false, true})
            QTest::addRow("%s, %s", wide ? "wide" : "narrow", utf8 ? "UTF-8" : "UTF-16")
                << wide << utf8 << 3000 << 0;
    // Rows further from their stretch's first than 16 bits reach.
    QTest::newRow("narrow, long rows") << false << true << 300 << 3;
    QTest::newRow("wide, long rows") << true << false << 300 << 3;
}

// Rows of every length (matches at the start and end of a row, across the
// blocks a scan compares at once, in neighbouring rows and far apart), found
// as a plain search of the folded texts finds them, whole and by ranges of
// keys.
void TestTextColumnIndex::findsAsPlainSearchOverManyRows()
{
    QFETCH(bool, wide);
    QFETCH(bool, utf8);
    QFETCH(int, rows);
    QFETCH(int, longEvery);
    const QString letters = wide ? QStringLiteral("aB路张xyZ1é") : QStringLiteral("aBcxyZ1é%");
    TextColumnIndex index;
    QStringList texts;
    quint32 seed = 7;
    for (int key = 1; key <= rows; ++key) {
        QString text;
        seed = seed * 1103515245 + 12345;
        const int length = longEvery > 0 && key % longEvery == 0 ? 25000 : int(seed >> 16) % 40;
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
        for (const auto& [from, to] : {std::pair{1, 15}, {7, 40}, {17, 17}, {29, 30}, {33, 1000}}) {
            std::vector<int> found;
            index.findInto(pattern, from, to, &found);
            QList<int> within = expected;
            within.removeIf([from, to](int key) { return key < from || key > to; });
            QCOMPARE(QList<int>(found.begin(), found.end()), within);
        }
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
