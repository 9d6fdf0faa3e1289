#include "6-addressbook/ImportRefusals.h"

#include "6-addressbook/RecipientValidation.h"

namespace ImportRefusals {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// Control characters (C0, DEL, C1); an address may hold tabs and line breaks.
bool isControl(QChar c, bool multiLine)
{
    const char16_t u = c.unicode();
    if (multiLine && (u == u'\t' || u == u'\n'))
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Blanks and the characters that take no room when shown: zero-width spaces
// and joiners, the byte-order mark, bidirectional marks, variation selectors.
bool isInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
        return true;
    default:
        return c.isSpace();
    }
}

QString problemOf(const QString& text, bool multiLine)
{
    if (text.isEmpty())
        return {};
    bool visible = false;
    for (const QChar c : text) {
        if (c.unicode() == kReplacement)
            return QStringLiteral("含有无法识别的字符（文件的文字编码有误）");
        if (isControl(c, multiLine))
            return QStringLiteral("含有控制字符（U+%1）")
                .arg(
                    QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        visible = visible || !isInvisible(c);
    }
    // Blanks alone are the entry dialog's matter (an empty field).
    if (visible || text.trimmed().isEmpty())
        return {};
    return QStringLiteral("只有看不见的字符");
}
} // namespace

QString reasonFor(const Recipient& typed)
{
    const struct
    {
        const QString& text;
        const char16_t* name;
        bool multiLine;
    } fields[] = {
        {typed.clientId, u"收信人编号", false}, {typed.name, u"收信人姓名", false},
        {typed.formOfAddress, u"称呼", false},  {typed.organisation, u"单位名称", false},
        {typed.address, u"地址", true},         {typed.phone, u"联系电话", false},
        {typed.postalCode, u"邮政编码", false},
    };
    const RecipientValidation::Result check = RecipientValidation::check(typed);
    if (!check.ok())
        return check.message;
    for (const auto& f : fields) {
        const QString problem = problemOf(f.text, f.multiLine);
        if (!problem.isEmpty())
            return QString::fromUtf16(f.name) + problem;
    }
    return {};
}

} // namespace ImportRefusals
