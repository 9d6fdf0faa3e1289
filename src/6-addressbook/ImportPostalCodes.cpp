/*
 * Finds imported rows whose postal code lacks its leading 0, words the question about them and
 * repairs them. The row indexes from droppedZeroRows() are passed to question() and fix(), so the
 * rows must not be reordered in between. Both ask warningOf() again for the details.
 */
#include "6-addressbook/ImportPostalCodes.h"

#include "3-components/PostalAddressCheck.h"

namespace ImportPostalCodes {

namespace {
constexpr int kShown = 5;

PostalAddressCheck::Warning warningOf(const QStringList& row,
                                      const QList<RecipientImport::Field>& mapping)
{
    const qsizetype code = mapping.indexOf(RecipientImport::Field::PostalCode);
    const qsizetype address = mapping.indexOf(RecipientImport::Field::Address);
    // The check compares code with address, so both columns must be mapped. A row too short for a
    // column yields an empty text through value().
    if (code < 0 || address < 0)
        return {};
    return PostalAddressCheck::check(row.value(code), row.value(address));
}
} // namespace

QList<int> droppedZeroRows(const QList<QStringList>& rows,
                           const QList<RecipientImport::Field>& mapping)
{
    QList<int> which;
    for (int i = 1; i < rows.size(); ++i)
        if (warningOf(rows[i], mapping).kind == PostalAddressCheck::Kind::DroppedZero)
            which << i;
    return which;
}

QString question(const QList<QStringList>& rows, const QList<int>& lines,
                 const QList<RecipientImport::Field>& mapping, const QList<int>& which)
{
    QString text = QStringLiteral("有 %1 行的邮编只有五位，开头的 0 可能丢了：").arg(which.size());
    for (int i = 0; i < which.size() && i < kShown; ++i)
        text += QStringLiteral("\n第 %1 行：%2")
                    .arg(lines.value(which[i], which[i] + 1))
                    .arg(warningOf(rows[which[i]], mapping).text);
    if (which.size() > kShown)
        text += QStringLiteral("\n……");
    return text + QStringLiteral("\n是否全部补上开头的 0？");
}

void fix(QList<QStringList>* rows, const QList<RecipientImport::Field>& mapping,
         const QList<int>& which)
{
    const qsizetype code = mapping.indexOf(RecipientImport::Field::PostalCode);
    for (int i : which) {
        const PostalAddressCheck::Warning w = warningOf(rows->at(i), mapping);
        if (w.kind == PostalAddressCheck::Kind::DroppedZero)
            (*rows)[i][code] = w.fixedCode;
    }
}

} // namespace ImportPostalCodes
