/*
 * Checks the conversion of Chinese text to initial letters, which goes by the ranges that GBK
 * codes fall in, and the GBK codes given to private-use characters. The rows of codes_data() run
 * through codes(), which converts each text once as a whole with GetPYCode() and once piece by
 * piece with GetPYChar(), and expects the same result. Where a row needs an exact code, gbk()
 * makes the character with iconv. The last test leaves the table and walks the whole BMP, then the
 * level-1 block in code order.
 */
#include "3-components/GbkEncoder.h"
#include "6-addressbook/PinyinCode.h"

#include <QtTest>
#include <clocale>
#include <iconv.h>

namespace {

// The character with a given two-byte GBK code, decoded independently of the
// code under test.
QString gbk(int code)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    // High byte first: 0xB0C4 becomes B0, C4.
    char in[2] = {char(code >> 8), char(code & 0xFF)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    // iconv() lowers outLeft by the bytes it writes, so the size of the buffer minus outLeft is
    // the length of the UTF-8 text. The descriptor is closed before the result is tested, so it is
    // released on either path.
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        qFatal("0x%04X is no GBK character", code);
    return QString::fromUtf8(out, int(sizeof out - outLeft));
}

} // namespace

class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void codes_data();
    void codes();
    void userDefinedAreaCodes_data();
    void userDefinedAreaCodes();
    void oneCharacterArgument();
    void everyBmpCharacterGivesOneUnit();
};

void TestPinyin::initTestCase()
{
    // The codes must not depend on the locale: run under plain ASCII "C".
    std::setlocale(LC_ALL, "C");
}

void TestPinyin::codes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    QTest::newRow("张三") << "张三"
                          << "ZS";
    QTest::newRow("北京") << "北京"
                          << "BJ";
    QTest::newRow("ABC公司") << "ABC公司"
                             << "ABCGS";
    QTest::newRow("abc 123") << "abc 123"
                             << "ABC 123";
    QTest::newRow("中国（北京）") << "中国（北京）"
                                  << "ZG0BJ0";
    // Level-2 characters lie above 匝, the start of the last range, so they give Z whatever their
    // reading: 鑫 is read xin.
    QTest::newRow("鑫, level 2") << "鑫"
                                 << "Z";
    QTest::newRow("張, GBK extension") << "張"
                                       << "0";
    QTest::newRow("empty") << ""
                           << "";

    // The two strings run in parallel: each character is the first of the range for the letter in
    // the same place, 23 in all. I, U and V have no range, as no reading starts with them.
    const QString boundaries = QStringLiteral("啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝");
    const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ");
    QTest::newRow("every boundary character") << boundaries << letters;
    // From here the codes sit at the edges of ranges. A range holds its first character and ends
    // just before the next one's, so the code before 芭 is still A, while the code before 啊 is in
    // no range and gives 0.
    QTest::newRow("0xB0C4 below 芭") << gbk(0xB0C4) << "A";
    QTest::newRow("0xC5BD below 啪") << gbk(0xC5BD) << "O";
    QTest::newRow("0xB0A0 below 啊") << gbk(0xB0A0) << "0";
    QTest::newRow("0xD4D0 below 匝") << gbk(0xD4D0) << "Y";
    QTest::newRow("0xD7F9 last level 1") << gbk(0xD7F9) << "Z";
    QTest::newRow("0xD8A1 first level 2") << gbk(0xD8A1) << "Z";
    QTest::newRow("0xFE4F high extension") << gbk(0xFE4F) << "Z";
    // Extension codes inside the level-1 rows go by their code.
    QTest::newRow("0xB140 extension in B") << gbk(0xB140) << "B";
    QTest::newRow("0xC540 extension in N") << gbk(0xC540) << "N";
    QTest::newRow("0xD440 extension in Y") << gbk(0xD440) << "Y";

    QTest::newRow("full-width letter and digit") << "Ａ１ａ"
                                                 << "000";
    QTest::newRow("Chinese punctuation") << "，、（）。“”"
                                         << "0000000";
    // This space is a two-byte GBK character below 啊 and gives 0; the ASCII space is kept.
    QTest::newRow("ideographic space") << QString(QChar(0x3000)) << "0";
    QTest::newRow("tone-marked pinyin") << "éǎü"
                                        << "000";
    QTest::newRow("Greek and Cyrillic in GBK") << "αЖ"
                                               << "00";
    QTest::newRow("traditional forms") << "國張們"
                                       << "000";

    QTest::newRow("I U V only when typed") << "iuv李"
                                           << "IUVL";
    QTest::newRow("ASCII punctuation kept") << "a-b_c.d!?@(1)"
                                            << "A-B_C.D!?@(1)";
    QTest::newRow("control characters kept") << "a\tb\n"
                                             << "A\tB\n";
    QTest::newRow("euro sign is single-byte") << "€5"
                                              << "€5";
    QTest::newRow("spaces keep their places") << " 王 五 "
                                              << " W W ";

    // GBK cannot represent these: kept, unless they upper-case to A..Z.
    QTest::newRow("not in GBK, kept") << "ßÿ한"
                                      << "ßÿ한";
    QTest::newRow("not in GBK, upper-cases to a letter") << "ıſ"
                                                         << "IS";
    QTest::newRow("outside the BMP, kept whole") << "张😀三𠀀"
                                                 << "Z😀S𠀀";
    // Private use, in code page 936's user-defined areas: by their code, as
    // any character below 啊 (0) or above 匝 (Z).
    const auto pua = [](char16_t unit) { return QString(QChar(unit)); };
    QTest::newRow("U+E000 = AAA1") << pua(0xE000) << "0";
    QTest::newRow("U+E233 = AFFE") << pua(0xE233) << "0";
    QTest::newRow("U+E234 = F8A1") << pua(0xE234) << "Z";
    QTest::newRow("U+E4C5 = FEFE") << pua(0xE4C5) << "Z";
    QTest::newRow("U+E4C6 = A140") << pua(0xE4C6) << "0";
    QTest::newRow("U+E765 = A7A0") << pua(0xE765) << "0";
    QTest::newRow("U+E766 not in 936, kept") << pua(0xE766) << pua(0xE766);
    QTest::newRow("lone surrogate kept")
        << QString(QChar(0xD800)) + "李" << QString(QChar(0xD800)) + "L";
}

void TestPinyin::codes()
{
    QFETCH(QString, text);
    QFETCH(QString, code);

    QCOMPARE(GetPYCode(text), code);

    // Character by character (a surrogate pair is one character) gives the same.
    QString joined;
    // The loop header has no step because a character takes one or two units. A high surrogate
    // with no low one after it counts as one, so "张😀三𠀀" is cut into widths 1, 2, 1, 2.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        const QString one = GetPYChar(text.mid(i, width));
        // Each character must give back as many units as it took, which keeps the code aligned
        // with the text.
        QCOMPARE(one.size(), width);
        joined += one;
        i += width;
    }
    QCOMPARE(joined, code);
}

void TestPinyin::userDefinedAreaCodes_data()
{
    // The units run through three areas in turn. AA to AF and F8 to FE have 94 codes a row, trail
    // A1 to FE: 6 × 94 = 564 = 0x234, so the second area starts at U+E234. A1 to A7 have 96 a row,
    // trail 40 to A0 without 7F: 0x40 + 62 is 7E, and the next unit goes to 80. A unit outside the
    // areas gives -1.
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("code");
    QTest::newRow("first of AA") << 0xE000 << 0xAAA1;
    QTest::newRow("second row") << 0xE000 + 94 << 0xABA1;
    QTest::newRow("last of AF") << 0xE233 << 0xAFFE;
    QTest::newRow("first of F8") << 0xE234 << 0xF8A1;
    QTest::newRow("last of FE") << 0xE4C5 << 0xFEFE;
    QTest::newRow("first of A1") << 0xE4C6 << 0xA140;
    QTest::newRow("before 7F") << 0xE4C6 + 62 << 0xA17E;
    QTest::newRow("after 7F") << 0xE4C6 + 63 << 0xA180;
    QTest::newRow("last of A7") << 0xE765 << 0xA7A0;
    QTest::newRow("past the areas") << 0xE766 << -1;
    QTest::newRow("before them") << 0xDFFF << -1;
}

void TestPinyin::userDefinedAreaCodes()
{
    QFETCH(int, unit);
    QFETCH(int, code);
    QCOMPARE(GbkEncoder::userDefinedCode(char16_t(unit)), code);
}

void TestPinyin::oneCharacterArgument()
{
    // Only the first character of a longer argument counts; nothing gives nothing.
    QCOMPARE(GetPYChar("张三"), QStringLiteral("Z"));
    // The first character is meant, not the first UTF-16 unit: the emoji comes back with both its
    // surrogates.
    QCOMPARE(GetPYChar("😀张"), QStringLiteral("😀"));
    QCOMPARE(GetPYChar(""), QString());
}

void TestPinyin::everyBmpCharacterGivesOneUnit()
{
    // Holds the surrogates too. In this order U+DBFF meets U+DC00 and the two form one valid pair,
    // which also has to come out as two units for the sizes to agree.
    QString all(0x10000, Qt::Uninitialized);
    for (int u = 0; u < 0x10000; ++u)
        all[u] = QChar(char16_t(u));
    const QString code = GetPYCode(all);
    QCOMPARE(code.size(), all.size());

    // The level-1 block is ordered by reading: its letters never go back.
    char16_t previous = u'A';
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            // Level 1 ends at 0xD7F9, and gbk() aborts the run on a code that iconv cannot decode.
            if (lead == 0xD7 && trail > 0xF9)
                break;
            const QString ch = gbk(lead * 256 + trail);
            const char16_t letter = GetPYChar(ch).at(0).unicode();
            // Starting from A, this also catches a 0, which sorts before the letters.
            QVERIFY2(letter >= previous, qPrintable(ch));
            QVERIFY2(letter != u'I' && letter != u'U' && letter != u'V', qPrintable(ch));
            previous = letter;
        }
    }
    // A Chinese character returned unchanged would sort above Z, and previous could then not end
    // here.
    QCOMPARE(previous, u'Z');
}

QTEST_MAIN(TestPinyin)
#include "test_pinyin.moc"
