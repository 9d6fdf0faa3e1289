// Mnemonic codes from the command line.
//
//   pinyin            reads UTF-8 lines on standard input and writes each
//                     line's mnemonic code on standard output
//   pinyin --bench    prints the throughput of GetPYCode beside a plain
//                     per-character iconv conversion of the same texts

#include "3-components/GbkEncoder.h"
#include "6-addressbook/PinyinCode.h"
#include "BenchReport.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <iostream>
#include <random>
#include <string>

namespace {

// Turns text into mnemonic codes line by line, or measures how fast GetPYCode does it. Without
// arguments main runs filter(); with --bench it runs bench(), which gets random texts from
// makeTexts() and times GetPYCode and then codeByIconv() over them. Both ways must give the same
// codes, or the exit status is 1; a missed speed target shows only in the report.
int filter()
{
    // Has to precede any input or output on the standard streams. From here on this path must not
    // mix in printf, whose output would no longer keep its order with cout.
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        // getline removes only the line feed, so a CRLF line would otherwise carry its carriage
        // return into the code.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const QByteArray code = GetPYCode(QString::fromStdString(line)).toUtf8();
        std::cout.write(code.constData(), code.size());
        std::cout.put('\n');
    }
    std::cout.flush();
    return 0;
}

// Decodes one two-byte GBK code through a converter opened from GBK to UTF-8. The high byte goes
// first: 0xB0A1 becomes the bytes B0 A1.
QString fromGbk(iconv_t cd, int code)
{
    char in[2] = {char(code >> 8), char(code & 0xFF)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    // Puts the converter back in its initial state, so nothing from an earlier, perhaps failed,
    // conversion carries over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A code with no character assigned becomes a question mark, so the caller's text still grows
    // and its loop ends.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return QStringLiteral("?");
    // outLeft counts the unused bytes: a three-byte character leaves 5 of 8, so 3 are read.
    return QString::fromUtf8(out, int(sizeof out - outLeft));
}

// Names, organisations and addresses: mostly level-1 characters, some
// level-2 and extension characters, digits, letters and punctuation.
QStringList makeTexts(int count, int length)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    // The fixed seed gives the same texts on each run, which keeps the figures comparable.
    std::mt19937 random(936);
    std::uniform_int_distribution<int> kind(0, 99), level1(0, 39 * 94 - 1), level2(0, 32 * 94 - 1);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E), extension(0x8140, 0xA0FE);
    QStringList texts;
    for (int t = 0; t < count; ++t) {
        QString text;
        while (text.size() < length) {
            const int k = kind(random);
            if (k < 75) {
                const int i = level1(random);
                // Each row holds 94 characters with second bytes from 0xA1 to 0xFE. For i = 100
                // that is row 1, place 6, hence 0xB1A7.
                text += fromGbk(cd, (0xB0 + i / 94) * 256 + 0xA1 + i % 94);
            } else if (k < 85) {
                const int i = level2(random);
                text += fromGbk(cd, (0xD8 + i / 94) * 256 + 0xA1 + i % 94);
            } else if (k < 90) {
                // A second byte below 0x40 or equal to 0x7F is not valid in GBK, so it is moved to
                // 0x40: 0x827F becomes 0x8240.
                int code = extension(random);
                if ((code & 0xFF) < 0x40 || (code & 0xFF) == 0x7F)
                    code = (code & 0xFF00) | 0x40;
                text += fromGbk(cd, code);
            } else {
                text += QChar(char16_t(ascii(random)));
            }
        }
        texts << text.left(length);
    }
    iconv_close(cd);
    return texts;
}

// What a code costs without the table: one iconv conversion per character.
QString codeByIconv(const GbkEncoder& gbk, const QString& text)
{
    // Left uninitialised because the loop writes every position, one code character for each
    // UTF-16 unit.
    QString code(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        code[i] = QChar(PinyinCode::codeOfUnit(unit, gbk.codeOf(unit)));
    }
    return code;
}

int bench()
{
    const int textCount = 20000, length = 20;
    const QStringList texts = makeTexts(textCount, length);
    const double chars = double(textCount) * length;

    QElapsedTimer timer;
    timer.start();
    // Must stay the first GetPYCode call of the process, or the table would exist already and
    // buildMs would show a mere lookup.
    const QString first = GetPYCode(texts.first()); // builds the table
    const double buildMs = timer.nsecsElapsed() / 1e6;

    // Table lookup: repeat until the run is long enough to time well.
    qint64 checksum = first.size();
    // Only whole rounds are counted, so the rate is exact: 150 rounds of 400,000 characters in 1 s
    // make 60 million a second.
    int rounds = 0;
    timer.start();
    do {
        for (const QString& text : texts)
            checksum += GetPYCode(text).at(length - 1).unicode();
        ++rounds;
    } while (timer.nsecsElapsed() < 1'000'000'000);
    const double tableRate = chars * rounds / (timer.nsecsElapsed() / 1e9);

    const GbkEncoder gbk;
    int baseRounds = 0;
    bool same = true;
    timer.start();
    do {
        for (const QString& text : texts) {
            const QString code = codeByIconv(gbk, text);
            checksum += code.at(length - 1).unicode();
            // Compared in the first round alone, so the extra table lookups weigh on just one
            // round of the iconv timing.
            if (baseRounds == 0 && code != GetPYCode(text))
                same = false;
        }
        ++baseRounds;
    } while (timer.nsecsElapsed() < 1'000'000'000);
    const double iconvRate = chars * baseRounds / (timer.nsecsElapsed() / 1e9);

    std::printf("texts: %d of %d characters (checksum %lld)\n", textCount, length,
                static_cast<long long>(checksum));
    std::printf("table built on first use in  %10.1f ms\n", buildMs);
    std::printf("GetPYCode (table)            %10.1f million characters/s\n", tableRate / 1e6);
    std::printf("per-character iconv          %10.1f million characters/s\n", iconvRate / 1e6);
    std::printf("speed-up                     %10.1f x\n", tableRate / iconvRate);
    std::printf("codes agree                  %10s\n", same ? "yes" : "NO");
    BenchReport::line(QStringLiteral("GetPYCode throughput"),
                      QStringLiteral("≥ 50 M characters/s and ≥ 10× per-character iconv"),
                      QStringLiteral("%1 M characters/s (iconv %2 M/s)")
                          .arg(tableRate / 1e6, 0, 'f', 0)
                          .arg(iconvRate / 1e6, 0, 'f', 1),
                      QStringLiteral("%1").arg(tableRate / iconvRate, 0, 'f', 1),
                      same && tableRate >= 50e6 && tableRate >= 10 * iconvRate);
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bench") == 0)
        return bench();
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s [--bench]  (UTF-8 lines on standard input)\n", argv[0]);
        return 2;
    }
    return filter();
}
