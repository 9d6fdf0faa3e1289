#pragma once

#include <QString>
#include <QStringList>

// Which province-level division a postal code and an address belong to.
// Codes: the first two digits, by the published allocation (10 北京, 20 上海,
// 30 天津, 40 重庆, 01–02 内蒙古, 03–04 山西, 05–07 河北, 51–52 广东 ...).
// Where the allocation is not one division's alone (a 13… code may be in
// 吉林 or in 内蒙古's 兴安盟), every division it may be is given.
// Addresses: the first province-level division, or its capital, that the
// address names as a place (北京市…, 广东深圳…, 杭州市…), not as a street
// (上海市西藏中路: 上海).
namespace PostalRegions {

// The full names of the divisions a code may belong to ("北京市",
// "内蒙古自治区"); empty when the code is not six digits or its range is
// unknown or uncertain.
QStringList divisionsOfCode(const QString& code);

// The full name of the division the address names first; empty when it
// names none.
QString divisionOfAddress(const QString& address);

} // namespace PostalRegions
