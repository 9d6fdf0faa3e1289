// A postal code against the address it is sent to: real codes and addresses,
// the division an address names (not its streets), codes shared by two
// divisions, and codes a spreadsheet cut to five digits.
#include "3-components/PostalAddressCheck.h"
#include "3-components/PostalRegions.h"

#include <QtTest>

// Two tests share the work. warnings() runs check() on hand-picked rows and compares each field of
// the Warning it gets back, while everyPrefixOfTheAllocation() goes through the allocation by its
// first two digits and also calls the PostalRegions lookups directly.
class TestPostalAddressCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warnings_data();
    void warnings();
    void everyPrefixOfTheAllocation();
};

void TestPostalAddressCheck::warnings_data()
{
    // The columns must be fed in this order and fetched with the same types in warnings(). An
    // empty warning means that check() has to stay silent. A non-empty fixed code also tells
    // warnings() to expect Kind::DroppedZero.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("fixed");

    // Codes that belong to their address.
    QTest::newRow("北京大学") << "100871"
                              << "北京市海淀区颐和园路5号"
                              << ""
                              << "";
    QTest::newRow("复旦大学") << "200433"
                              << "上海市杨浦区邯郸路220号"
                              << ""
                              << "";
    QTest::newRow("南开大学") << "300071"
                              << "天津市南开区卫津路94号"
                              << ""
                              << "";
    QTest::newRow("重庆大学") << "400044"
                              << "重庆市沙坪坝区沙正街174号"
                              << ""
                              << "";
    // The address starts with a city and names no province. Silence here would also follow from an
    // unknown city; "by the capital" below shows that a capital really leads to its province.
    QTest::newRow("中山大学, a capital") << "510275"
                                         << "广州市海珠区新港西路135号"
                                         << ""
                                         << "";
    QTest::newRow("厦门大学") << "361005"
                              << "福建省厦门市思明南路422号"
                              << ""
                              << "";
    // The division appears in its short form, without 自治区. The code starts with 0, which only
    // survives because codes are handled as text.
    QTest::newRow("内蒙古大学") << "010021"
                                << "内蒙古呼和浩特市赛罕区大学西街235号"
                                << ""
                                << "";
    QTest::newRow("四川大学") << "610065"
                              << "四川省成都市一环路南一段24号"
                              << ""
                              << "";
    QTest::newRow("新疆大学") << "830046"
                              << "新疆乌鲁木齐市胜利路666号"
                              << ""
                              << "";
    QTest::newRow("西藏大学") << "850000"
                              << "西藏自治区拉萨市江苏路36号"
                              << ""
                              << "";
    QTest::newRow("country first") << "100871"
                                   << "中国北京市海淀区"
                                   << ""
                                   << "";
    QTest::newRow("no 市") << "100871"
                           << "北京大学燕园"
                           << ""
                           << "";
    // Streets and districts named after other divisions.
    QTest::newRow("上海's 西藏中路") << "200001"
                                     << "上海市黄浦区西藏中路18号"
                                     << ""
                                     << "";
    // Read as 西藏, the street name would clash with a 上海 code (prefix 20) and raise a false
    // warning.
    QTest::newRow("street only") << "200001"
                                 << "西藏中路18号"
                                 << ""
                                 << "";
    // 河北 is also a province, with prefixes 05 and 07, but 河北区 here is a district of 天津, whose
    // codes start with 30.
    QTest::newRow("天津's 河北区") << "300010"
                                   << "河北区中山路"
                                   << ""
                                   << "";
    // Prefix 81 is 青海省. Taking 海南州 for the province 海南省 (prefix 57) would warn about a correct
    // address.
    QTest::newRow("青海's 海南州") << "813000"
                                   << "海南州共和县"
                                   << ""
                                   << "";
    // The leading city gives no division, and the 四川 further on belongs to a street. If the street
    // counted, this 广东 code would be reported as a clash with 四川省.
    QTest::newRow("a city not in the table") << "518057"
                                             << "深圳市南山区四川路"
                                             << ""
                                             << "";
    // Ranges shared with 内蒙古: no warning either way.
    QTest::newRow("兴安盟 in 吉林's range") << "137400"
                                            << "内蒙古兴安盟乌兰浩特市"
                                            << ""
                                            << "";
    // divisionsOfCode() returns a list because a range can belong to more than one division. An
    // address in a division that shares the range must not be reported.
    QTest::newRow("阿拉善 in 宁夏's range") << "750306"
                                            << "内蒙古阿拉善盟"
                                            << ""
                                            << "";
    // The address does name a division, but the code has none to compare it with, so there is no
    // clash to report.
    QTest::newRow("香港, no range") << "999077"
                                    << "北京市"
                                    << ""
                                    << "";
    // Nothing to say.
    QTest::newRow("no code") << ""
                             << "上海市"
                             << ""
                             << "";
    QTest::newRow("no division named") << "100871"
                                       << "某路1号"
                                       << ""
                                       << "";
    // Six characters are not enough: with one letter among them the code is not judged, even
    // though 上海市 would clash with prefix 10.
    QTest::newRow("not digits") << "10087a"
                                << "上海市"
                                << ""
                                << "";

    // Another division.
    QTest::newRow("北京 code, 上海 address") << "100871"
                                             << "上海市杨浦区邯郸路220号"
                                             << "邮编 100871 属于北京市，地址却是上海市…"
                                             << "";
    QTest::newRow("重庆 code, 四川 address") << "400044"
                                             << "四川省成都市"
                                             << "邮编 400044 属于重庆市，地址却是四川省…"
                                             << "";
    // Only the capital is written, yet the warning has to name 江苏省: 南京市 is resolved to its
    // province before the comparison with 浙江省 (prefix 31).
    QTest::newRow("by the capital") << "310027"
                                    << "南京市鼓楼区汉口路22号"
                                    << "邮编 310027 属于浙江省，地址却是江苏省…"
                                    << "";
    // The two names differ in a single character, so a mix-up would make this row silent. Prefix
    // 03 is 山西省, 陕西省 has 71.
    QTest::newRow("山西 and 陕西") << "030006"
                                   << "陕西省西安市"
                                   << "邮编 030006 属于山西省，地址却是陕西省…"
                                   << "";
    // The blanks must neither stop the check nor show up in the message, which quotes the bare six
    // digits.
    QTest::newRow("blanks around the code") << " 100871 "
                                            << "上海市"
                                            << "邮编 100871 属于北京市，地址却是上海市…"
                                            << "";

    // Five digits that lost their leading 0.
    QTest::newRow("呼和浩特") << "10010"
                              << "内蒙古呼和浩特市新城区"
                              << "10010 → 010010？"
                              << "010010";
    // With the 0 put back, 50051 becomes 050051. Its prefix 05 is 河北省, the division of the
    // address, and that agreement is what supports the suggestion.
    QTest::newRow("石家庄") << "50051"
                            << "河北省石家庄市"
                            << "50051 → 050051？"
                            << "050051";
    // 010010 would lie in 内蒙古 and the address says 北京市, so the address does not support a lost 0.
    // Neither a fix nor a clash is reported.
    QTest::newRow("with a 0 it is 内蒙古, not 北京") << "10010"
                                                     << "北京市"
                                                     << ""
                                                     << "";
    // Without a division in the address nothing can confirm the added 0, so no fix is offered.
    QTest::newRow("five digits, no division") << "10010"
                                              << "某路1号"
                                              << ""
                                              << "";
}

void TestPostalAddressCheck::warnings()
{
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(QString, warning);
    QFETCH(QString, fixed);
    const PostalAddressCheck::Warning w = PostalAddressCheck::check(code, address);
    QCOMPARE(w.text, warning);
    QCOMPARE(w.fixedCode, fixed);
    // any() has to agree with the text in both directions: no warning without words, and no words
    // without a warning.
    QCOMPARE(w.any(), !warning.isEmpty());
    // The kind is DroppedZero exactly when a corrected code is offered. A clash between two
    // divisions therefore has to come with an empty fixedCode.
    QCOMPARE(w.kind == PostalAddressCheck::Kind::DroppedZero, !fixed.isEmpty());
}

void TestPostalAddressCheck::everyPrefixOfTheAllocation()
{
    // Each division's codes name it, and an address of it takes them quietly.
    const QList<std::pair<const char*, const char*>> divisions{
        {"01", "内蒙古自治区"}, {"02", "内蒙古自治区"},     {"03", "山西省"},
        {"04", "山西省"},       {"05", "河北省"},           {"07", "河北省"},
        {"10", "北京市"},       {"11", "辽宁省"},           {"12", "辽宁省"},
        {"15", "黑龙江省"},     {"20", "上海市"},           {"21", "江苏省"},
        {"23", "安徽省"},       {"25", "山东省"},           {"27", "山东省"},
        {"30", "天津市"},       {"31", "浙江省"},           {"33", "江西省"},
        {"35", "福建省"},       {"40", "重庆市"},           {"41", "湖南省"},
        {"43", "湖北省"},       {"45", "河南省"},           {"51", "广东省"},
        {"52", "广东省"},       {"53", "广西壮族自治区"},   {"55", "贵州省"},
        {"57", "海南省"},       {"61", "四川省"},           {"64", "四川省"},
        {"65", "云南省"},       {"71", "陕西省"},           {"74", "甘肃省"},
        {"81", "青海省"},       {"83", "新疆维吾尔自治区"}, {"85", "西藏自治区"}};
    for (const auto& [prefix, division] : divisions) {
        // Four zeros fill the prefix up to a full code, so "01" becomes "010000".
        const QString code = QString::fromLatin1(prefix) + "0000";
        // For a shared range only the first division listed is compared, so the order of the list
        // matters. value(0) gives an empty string for an empty list, which makes a missing prefix
        // fail the comparison instead of reading past the end.
        QCOMPARE(PostalRegions::divisionsOfCode(code).value(0), QString::fromUtf8(division));
        // The made-up 某市 after the division must not hide it: 河北省某市某路1号 still has to give 河北省.
        QCOMPARE(PostalRegions::divisionOfAddress(QString::fromUtf8(division) + "某市某路1号"),
                 QString::fromUtf8(division));
        QVERIFY(!PostalAddressCheck::check(code, QString::fromUtf8(division)).any());
    }
    // Unallocated first digits say nothing.
    for (const char* prefix : {"00", "09", "14", "18", "28", "39", "49", "60", "70", "80", "99"})
        QVERIFY(PostalRegions::divisionsOfCode(QString::fromLatin1(prefix) + "0000").isEmpty());
}

QTEST_GUILESS_MAIN(TestPostalAddressCheck)
#include "test_postal_address_check.moc"
