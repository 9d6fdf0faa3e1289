/*
 * Turns the result of PostalAddressCheck into at most one question and returns whether to go on
 * and with which code; a code without a warning passes unasked and unchanged.
 */
#include "4-widgets/PostalCodeWarning.h"

#include "1-platform/MessageBox.h"
#include "3-components/PostalAddressCheck.h"

namespace PostalCodeWarning {

Outcome confirm(QObject* parent, const QString& code, const QString& address, const QString& action)
{
    const PostalAddressCheck::Warning w = PostalAddressCheck::check(code, address);
    switch (w.kind) {
    case PostalAddressCheck::Kind::DroppedZero:
        // Either way the envelope goes on; Yes takes the fixed code.
        return {true, MessageBox::question(parent, QStringLiteral("邮编只有五位，开头的 0 可能"
                                                                  "丢了：\n") +
                                                       w.text)
                          ? w.fixedCode
                          : code};
    // Here the answer decides whether to proceed, while the code stays as typed either way.
    case PostalAddressCheck::Kind::OtherDivision:
        return {MessageBox::question(parent, w.text + QStringLiteral("\n仍要%1吗？").arg(action)),
                code};
    case PostalAddressCheck::Kind::None:
        break;
    }
    // Reached only for None, as the other two cases return.
    return {true, code};
}

} // namespace PostalCodeWarning
