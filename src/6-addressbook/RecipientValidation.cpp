#include "6-addressbook/RecipientValidation.h"

namespace RecipientValidation {

namespace {
bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

Result check(const Recipient& typed)
{
    const QString postalCode = typed.postalCode.trimmed();
    if (postalCode.size() > 6)
        return {Field::PostalCode, QStringLiteral("邮编不能超出六位数字，请检查核对后重新输入！")};
    if (typed.name.trimmed().isEmpty())
        return {Field::Name, QStringLiteral("请填写收信人姓名！")};
    if (typed.address.trimmed().isEmpty())
        return {Field::Address, QStringLiteral("请填写收信人地址！")};
    // A box holding only blanks fails here too: it is not empty, yet holds no digit.
    if (!typed.postalCode.isEmpty() && !allDigits(postalCode))
        return {Field::PostalCode, QStringLiteral("邮编只能以数字组成！")};
    return {};
}

} // namespace RecipientValidation
