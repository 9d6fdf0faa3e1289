#include "6-addressbook/ReadingCodes.h"

#include "3-components/HanReadings.h"
#include "6-addressbook/PinyinCode.h"

#include <deque>
#include <vector>

namespace ReadingCodes {

namespace {
// The letters one character may be typed as, likeliest first.
struct Position
{
    QList<QString> letters;
};

std::vector<Position> positionsOf(const QString& text)
{
    std::vector<Position> positions;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString unit = text.mid(i, pair ? 2 : 1);
        const char32_t cp = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                 : char32_t(text.at(i).unicode());
        Position p;
        for (const char letter : HanReadings::initials(cp))
            p.letters << QString(QLatin1Char(letter));
        if (p.letters.isEmpty())
            p.letters << GetPYChar(unit);
        positions.push_back(p);
        i += pair ? 2 : 1;
    }
    return positions;
}

// One combination: the reading chosen at each varying position, and the
// last position stepped, so that each combination is reached once.
struct Choice
{
    std::vector<int> rank;
    size_t lastStepped = 0;
};
} // namespace

QStringList codes(const QString& text)
{
    const std::vector<Position> positions = positionsOf(text);
    std::vector<size_t> varying;
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i].letters.size() > 1)
            varying.push_back(i);

    QStringList found;
    // Breadth first: every step reads one more character otherwise than its
    // likeliest reading, so fewer departures come first.
    std::deque<Choice> pending{Choice{std::vector<int>(varying.size(), 0), 0}};
    while (!pending.empty() && found.size() < kMaxCodes) {
        const Choice c = pending.front();
        pending.pop_front();
        QString code;
        for (size_t i = 0, v = 0; i < positions.size(); ++i) {
            const bool varies = v < varying.size() && varying[v] == i;
            code += positions[i].letters.at(varies ? c.rank[v++] : 0);
        }
        if (!found.contains(code))
            found << code;
        for (size_t v = c.lastStepped; v < varying.size(); ++v)
            if (c.rank[v] + 1 < positions[varying[v]].letters.size()) {
                Choice next = c;
                ++next.rank[v];
                next.lastStepped = v;
                pending.push_back(std::move(next));
            }
    }
    return found;
}

QString alternates(const QString& text)
{
    const QString stored = GetPYCode(text);
    QStringList others = codes(text);
    others.removeAll(stored);
    return others.join(QChar(kSeparator));
}

} // namespace ReadingCodes
