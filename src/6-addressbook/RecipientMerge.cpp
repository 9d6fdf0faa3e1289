/*
 * Walks one table of member pointers to merge two desks' edits field by field and to print a
 * recipient as labelled lines. A field counts as changed when the trimmed texts of base and mine
 * differ, so blanks added at its ends change nothing.
 */
#include "6-addressbook/RecipientMerge.h"

namespace RecipientMerge {

namespace {
struct Field
{
    const char* label;
    QString Recipient::*member;
    bool shown; // the codes follow name and organisation and are not listed
};

// The order here is the order of the printed lines.
constexpr Field kFields[] = {
    {"收信人编号", &Recipient::clientId, true},
    {"姓名", &Recipient::name, true},
    {"姓名助记码", &Recipient::nameCode, false},
    {"称呼", &Recipient::formOfAddress, true},
    {"单位", &Recipient::organisation, true},
    {"单位助记码", &Recipient::organisationCode, false},
    {"地址", &Recipient::address, true},
    {"电话", &Recipient::phone, true},
    {"邮编", &Recipient::postalCode, true},
};

QString line(const Field& f, const Recipient& r)
{
    return QString::fromUtf8(f.label) + QStringLiteral("：") + r.*f.member;
}
} // namespace

Recipient ontoCurrent(const Recipient& base, const Recipient& mine, const Recipient& current)
{
    const Recipient from = base.trimmed();
    const Recipient to = mine.trimmed();
    // Starting from current keeps what this desk left alone, fid included. Phone 1 in base and
    // mine but 2 in current stays 2; with 3 in mine it becomes 3.
    Recipient merged = current;
    for (const Field& f : kFields)
        if (to.*f.member != from.*f.member)
            merged.*f.member = to.*f.member;
    return merged;
}

QStringList changes(const Recipient& base, const Recipient& mine)
{
    const Recipient from = base.trimmed();
    const Recipient to = mine.trimmed();
    QStringList list;
    for (const Field& f : kFields)
        if (f.shown && to.*f.member != from.*f.member)
            list << line(f, to);
    return list;
}

QStringList lines(const Recipient& r)
{
    QStringList list;
    for (const Field& f : kFields)
        if (f.shown)
            list << line(f, r);
    return list;
}

} // namespace RecipientMerge
