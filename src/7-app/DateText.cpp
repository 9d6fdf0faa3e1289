/*
 * Formats a valid date with its weekday; dayOfWeek() counts from 1 for Monday, so Monday reads
 * entry 0 of the table.
 */
#include "7-app/DateText.h"

QString DateText(const QDate& date)
{
    static const char16_t* const weekdays[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                               u"星期五", u"星期六", u"星期日"};
    return QStringLiteral("当前日期：%1年%2月%3日 %4")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month())
        .arg(date.day())
        .arg(QString::fromUtf16(weekdays[date.dayOfWeek() - 1]));
}
