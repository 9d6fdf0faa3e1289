/*
 * Compares the division an address names with those its postal code may belong to, and warns only
 * when both are known and disagree.
 */
#include "3-components/PostalAddressCheck.h"

#include "3-components/PostalRegions.h"

namespace PostalAddressCheck {

Warning check(const QString& postalCode, const QString& address)
{
    const QString code = postalCode.trimmed();
    const QString division = PostalRegions::divisionOfAddress(address);
    if (division.isEmpty())
        return {};
    if (code.size() == 5) {
        const QString fixed = QLatin1Char('0') + code;
        if (PostalRegions::divisionsOfCode(fixed).contains(division))
            return {Kind::DroppedZero, QStringLiteral("%1 → %2？").arg(code, fixed), fixed};
        return {};
    }
    // The list is empty for a malformed code or an unknown prefix. A shared range lists several
    // divisions and one match is enough: 137… agrees with 内蒙古自治区 as well as with 吉林省.
    const QStringList divisions = PostalRegions::divisionsOfCode(code);
    if (divisions.isEmpty() || divisions.contains(division))
        return {};
    return {Kind::OtherDivision,
            QStringLiteral("邮编 %1 属于%2，地址却是%3…").arg(code, divisions.first(), division),
            QString()};
}

} // namespace PostalAddressCheck
