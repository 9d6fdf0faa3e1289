// Turns Unicode's Unihan_Readings (as Debian's unicode-data ships it,
// bzip2-compressed) into the program's table of reading initials: for every
// character with a Mandarin reading, the distinct initial letters of its
// readings, likeliest first.
//
//   make_han_readings /usr/share/unicode/Unihan_Readings.txt.bz2 out.cpp
//
// Readings come from kMandarin (the customary reading, first in order), then
// kTGHZ2013, kXHC1983 and kHanyuPinyin. An initial ranks by whether
// kMandarin gives it, then by how many of the fields list it, then by where
// it was first seen. kHanyuPinyin, a historical dictionary, lists readings
// long out of use (信 shēn, 研 xíng): its initials count only for a character
// that none of the other three fields reads. At most four initials per
// character are kept.

#include <algorithm>
#include <bzlib.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxInitials = 4;

struct Initial
{
    char letter;
    int mandarinRank; // position in kMandarin, or large when absent
    int mentions;     // how many (field, reading) pairs name it
    int firstSeen;    // field order * 1000 + position
    bool current;     // given by a field other than kHanyuPinyin
};

int fieldOrder(const std::string& field)
{
    if (field == "kMandarin")
        return 0;
    if (field == "kTGHZ2013")
        return 1;
    if (field == "kXHC1983")
        return 2;
    if (field == "kHanyuPinyin")
        return 3;
    return -1;
}

// The first code point of a UTF-8 text.
char32_t firstCodePoint(const std::string& text)
{
    if (text.empty())
        return 0;
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x80)
        return b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t cp = b & (0x3F >> more);
    for (int i = 1; i <= more && size_t(i) < text.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[size_t(i)]) & 0x3F);
    return cp;
}

// The letter a pinyin syllable starts with, tone marks removed; 0 when it
// starts with no letter.
char initialOf(const std::string& reading)
{
    const char32_t c = firstCodePoint(reading);
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return char(c);
    switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0x101:
    case 0x103:
    case 0x1CE:
        return 'A';
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
    case 0x113:
    case 0x115:
    case 0x117:
    case 0x11B:
    case 0x1EBF:
    case 0x1EC1:
        return 'E';
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
    case 0x12B:
    case 0x1D0:
        return 'I';
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0x14D:
    case 0x1D2:
        return 'O';
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0x16B:
    case 0x1D4:
    case 0x1D6:
    case 0x1D8:
    case 0x1DA:
    case 0x1DC:
        return 'U';
    case 0x144:
    case 0x148:
    case 0x1F9:
        return 'N';
    case 0x1E3F:
        return 'M';
    default:
        return 0;
    }
}

// The readings of one field value: "zhòng chóng", "63680.020:zhòng,chóng",
// "0117.100:chán 0207.100:dān".
std::vector<std::string> readingsOf(const std::string& value)
{
    std::vector<std::string> readings;
    std::istringstream tokens(value);
    std::string token;
    while (tokens >> token) {
        const size_t colon = token.rfind(':');
        std::string list = colon == std::string::npos ? token : token.substr(colon + 1);
        size_t from = 0;
        while (from <= list.size()) {
            const size_t comma = list.find(',', from);
            const std::string one =
                list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (!one.empty())
                readings.push_back(one);
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
    }
    return readings;
}

bool readCompressed(const char* path, std::string* text)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    int status = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0);
    char buffer[1 << 16];
    while (status == BZ_OK) {
        const int got = BZ2_bzRead(&status, bz, buffer, sizeof buffer);
        if (got > 0)
            text->append(buffer, size_t(got));
    }
    BZ2_bzReadClose(nullptr, bz);
    std::fclose(file);
    return status == BZ_STREAM_END;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s Unihan_Readings.txt.bz2 output.cpp\n", argv[0]);
        return 2;
    }
    std::string text;
    if (!readCompressed(argv[1], &text)) {
        std::fprintf(stderr, "cannot read %s (install the package unicode-data)\n", argv[1]);
        return 1;
    }
    std::map<char32_t, std::vector<Initial>> table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("U+", 0) != 0)
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        const int order = fieldOrder(line.substr(tab1 + 1, tab2 - tab1 - 1));
        if (order < 0)
            continue;
        const auto cp = char32_t(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
        auto& initials = table[cp];
        const std::vector<std::string> readings = readingsOf(line.substr(tab2 + 1));
        for (size_t i = 0; i < readings.size(); ++i) {
            const char letter = initialOf(readings[i]);
            if (letter == 0)
                continue;
            auto it = std::find_if(initials.begin(), initials.end(),
                                   [letter](const Initial& x) { return x.letter == letter; });
            if (it == initials.end()) {
                initials.push_back({letter, 1 << 20, 0, 1 << 30, false});
                it = initials.end() - 1;
            }
            ++it->mentions;
            if (order == 0)
                it->mandarinRank = std::min(it->mandarinRank, int(i));
            it->firstSeen = std::min(it->firstSeen, order * 1000 + int(i));
            it->current = it->current || order < 3;
        }
    }

    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated from Unihan_Readings by tools/make_han_readings.cpp.\n"
                      "#include \"3-components/HanReadingsTable.h\"\n\n"
                      "namespace HanReadingsTable {\n"
                      "const Entry kEntries[] = {\n");
    size_t count = 0;
    for (auto& [cp, initials] : table) {
        const bool anyCurrent = std::any_of(initials.begin(), initials.end(),
                                            [](const Initial& x) { return x.current; });
        if (anyCurrent)
            initials.erase(std::remove_if(initials.begin(), initials.end(),
                                          [](const Initial& x) { return !x.current; }),
                           initials.end());
        if (initials.empty())
            continue;
        std::stable_sort(initials.begin(), initials.end(), [](const Initial& a, const Initial& b) {
            if (a.mandarinRank != b.mandarinRank)
                return a.mandarinRank < b.mandarinRank;
            if (a.mentions != b.mentions)
                return a.mentions > b.mentions;
            return a.firstSeen < b.firstSeen;
        });
        std::fprintf(out, "{0x%X,{", unsigned(cp));
        for (size_t i = 0; i < kMaxInitials; ++i)
            std::fprintf(out, i < initials.size() ? "'%c'," : "%d,",
                         i < initials.size() ? initials[i].letter : 0);
        std::fprintf(out, "}},\n");
        ++count;
    }
    std::fprintf(out, "};\nconst std::size_t kEntryCount = %zu;\n} // namespace HanReadingsTable\n",
                 count);
    return std::fclose(out) == 0 && count > 0 ? 0 : 1;
}
