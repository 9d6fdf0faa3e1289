#include "3-components/PostalRegions.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace PostalRegions {

namespace {
struct Division
{
    const char* fullName;
    const char* shortName;
    const char* capital;  // nullptr for the four cities
    const char* prefixes; // the first two digits of its codes, blank-separated
};

// The published allocation of the first two digits.
constexpr std::array<Division, 31> kDivisions{{
    {"北京市", "北京", nullptr, "10"},
    {"上海市", "上海", nullptr, "20"},
    {"天津市", "天津", nullptr, "30"},
    {"重庆市", "重庆", nullptr, "40"},
    {"内蒙古自治区", "内蒙古", "呼和浩特", "01 02"},
    {"山西省", "山西", "太原", "03 04"},
    {"河北省", "河北", "石家庄", "05 06 07"},
    {"辽宁省", "辽宁", "沈阳", "11 12"},
    {"吉林省", "吉林", "长春", "13"},
    {"黑龙江省", "黑龙江", "哈尔滨", "15 16"},
    {"江苏省", "江苏", "南京", "21 22"},
    {"安徽省", "安徽", "合肥", "23 24"},
    {"山东省", "山东", "济南", "25 26 27"},
    {"浙江省", "浙江", "杭州", "31 32"},
    {"江西省", "江西", "南昌", "33 34"},
    {"福建省", "福建", "福州", "35 36"},
    {"湖南省", "湖南", "长沙", "41 42"},
    {"湖北省", "湖北", "武汉", "43 44"},
    {"河南省", "河南", "郑州", "45 46 47"},
    {"广东省", "广东", "广州", "51 52"},
    {"广西壮族自治区", "广西", "南宁", "53 54"},
    {"贵州省", "贵州", "贵阳", "55 56"},
    {"海南省", "海南", "海口", "57"},
    {"四川省", "四川", "成都", "61 62 63 64"},
    {"云南省", "云南", "昆明", "65 66 67"},
    {"陕西省", "陕西", "西安", "71 72"},
    {"甘肃省", "甘肃", "兰州", "73 74"},
    {"宁夏回族自治区", "宁夏", "银川", "75"},
    {"青海省", "青海", "西宁", "81"},
    {"新疆维吾尔自治区", "新疆", "乌鲁木齐", "83 84"},
    {"西藏自治区", "西藏", "拉萨", "85 86"},
}};

// Ranges shared with a neighbour: parts of 内蒙古 have codes of 吉林 (兴安盟
// 137…), 黑龙江 (扎兰屯 162…), 宁夏 (阿拉善左旗 750…) and 甘肃 (额济纳旗
// 735…).
const QHash<QString, QStringList>& sharedPrefixes()
{
    static const QHash<QString, QStringList> shared{
        {QStringLiteral("13"), {QStringLiteral("内蒙古自治区")}},
        {QStringLiteral("16"), {QStringLiteral("内蒙古自治区")}},
        {QStringLiteral("75"), {QStringLiteral("内蒙古自治区")}},
        {QStringLiteral("73"), {QStringLiteral("内蒙古自治区")}},
    };
    return shared;
}

const QHash<QString, QString>& divisionByPrefix()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Division& d : kDivisions)
            for (const QString& p : QString::fromUtf8(d.prefixes).split(QLatin1Char(' ')))
                m.insert(p, QString::fromUtf8(d.fullName));
        return m;
    }();
    return map;
}

// Each division's names as texts, made once: an import looks through them
// for every row.
struct DivisionNames
{
    QString fullName;
    QStringList names; // full, short and the capital's
};

const std::array<DivisionNames, kDivisions.size()>& divisionNames()
{
    static const std::array<DivisionNames, kDivisions.size()> list = [] {
        std::array<DivisionNames, kDivisions.size()> out;
        for (size_t i = 0; i < kDivisions.size(); ++i) {
            out[i].fullName = QString::fromUtf8(kDivisions[i].fullName);
            for (const char* name :
                 {kDivisions[i].fullName, kDivisions[i].shortName, kDivisions[i].capital})
                if (name)
                    out[i].names << QString::fromUtf8(name);
        }
        return out;
    }();
    return list;
}

// A place name followed by one of these is a street or a place elsewhere
// (上海 has 四川北路 and 南京东路, 天津 its 河北区, 青海 its 海南州).
bool namesAStreet(const QString& address, qsizetype after)
{
    static const QStringList streets{
        QStringLiteral("路"),   QStringLiteral("街"),   QStringLiteral("道"),
        QStringLiteral("巷"),   QStringLiteral("里"),   QStringLiteral("弄"),
        QStringLiteral("大道"), QStringLiteral("大街"), QStringLiteral("州"),
        QStringLiteral("藏族"), QStringLiteral("饭店"), QStringLiteral("宾馆"),
        QStringLiteral("大厦"), QStringLiteral("商场"), QStringLiteral("会馆"),
        QStringLiteral("区"),   QStringLiteral("县"),   QStringLiteral("镇"),
        QStringLiteral("乡"),   QStringLiteral("村")};
    QStringView rest = QStringView(address).mid(after);
    if (!rest.isEmpty() && QStringLiteral("东西南北中").contains(rest.front()))
        rest = rest.mid(1);
    for (const QString& s : streets)
        if (rest.startsWith(s))
            return true;
    return false;
}

bool namesADivision(const QString& address, qsizetype after)
{
    static const QStringList suffixes{QStringLiteral("省"),     QStringLiteral("市"),
                                      QStringLiteral("自治区"), QStringLiteral("壮族"),
                                      QStringLiteral("回族"),   QStringLiteral("维吾尔")};
    const QStringView rest = QStringView(address).mid(after);
    for (const QString& s : suffixes)
        if (rest.startsWith(s))
            return true;
    return false;
}

// Where the address proper begins: after blanks and the country's name.
qsizetype startOf(const QString& address)
{
    qsizetype at = 0;
    while (at < address.size() && address.at(at).isSpace())
        ++at;
    for (const QString& country : {QStringLiteral("中华人民共和国"), QStringLiteral("中国")})
        if (QStringView(address).mid(at).startsWith(country)) {
            at += country.size();
            break;
        }
    while (at < address.size() && address.at(at).isSpace())
        ++at;
    return at;
}
} // namespace

QStringList divisionsOfCode(const QString& code)
{
    if (code.size() != 6)
        return {};
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    const QString prefix = code.left(2);
    const QString division = divisionByPrefix().value(prefix);
    if (division.isEmpty())
        return {};
    return QStringList{division} + sharedPrefixes().value(prefix);
}

QString divisionOfAddress(const QString& address)
{
    const qsizetype start = startOf(address);
    // Every place name the address holds, the earliest (then the longest)
    // first; the first that names a place, not a street, decides.
    struct Found
    {
        qsizetype at;
        qsizetype length;
        const DivisionNames* division;
    };
    QList<Found> found;
    for (const DivisionNames& d : divisionNames())
        for (const QString& n : d.names)
            for (qsizetype at = address.indexOf(n, start); at >= 0; at = address.indexOf(n, at + 1))
                found.append({at, n.size(), &d});
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.at != b.at ? a.at < b.at : a.length > b.length;
    });
    for (const Found& f : std::as_const(found)) {
        const qsizetype after = f.at + f.length;
        if (namesAStreet(address, after))
            continue;
        if (f.at == start || namesADivision(address, after) ||
            f.division->fullName.size() == f.length)
            return f.division->fullName;
    }
    return {};
}

} // namespace PostalRegions
