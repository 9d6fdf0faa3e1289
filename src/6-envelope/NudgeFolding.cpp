/*
 * Turns the text of a nudge box and of its target into numbers and writes the result back as text.
 * fold() takes the nudge strictly through isNumber(), the target leniently through
 * leadingNumber(), and formats the sum or difference with plainText(). Parsing uses the C locale,
 * so the decimal sign is a point whatever the system's language.
 */
#include "6-envelope/NudgeFolding.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
const QRegularExpression& numberPattern()
{
    // Anchored at the start only: leadingNumber() takes the matched prefix, while isNumber() also
    // demands that the match spans the whole text.
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    return re;
}
} // namespace

bool NudgeFolding::isNumber(const QString& text, double* value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QRegularExpressionMatch m = numberPattern().match(trimmed);
    if (!m.hasMatch() || m.capturedLength() != trimmed.size())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(trimmed, &ok);
    // A text such as 1e999 fits the pattern but overflows, so it is refused here.
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

double NudgeFolding::leadingNumber(const QString& text)
{
    QString rest = text;
    while (!rest.isEmpty() && rest.front().isSpace())
        rest.remove(0, 1);
    const QRegularExpressionMatch m = numberPattern().match(rest);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(m.captured(0), &ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString NudgeFolding::plainText(double value)
{
    // Round to 15 significant digits first, so 0.1 + 0.2 reads 0.3.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    // Also catches negative zero, which would otherwise print as -0.
    if (rounded == 0)
        return QStringLiteral("0");
    // For 123.456 the logarithm is about 2.09, giving 3 integer digits and 12 decimals; below 1 it
    // gives 0 and 15.
    const int intDigits =
        std::abs(rounded) >= 1 ? int(std::floor(std::log10(std::abs(rounded)))) + 1 : 0;
    const int decimals = qBound(0, 15 - intDigits, 300);
    QString text = QString::number(rounded, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        // Zeros go only behind a point, so those of a whole number stay.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

NudgeFolding::Result NudgeFolding::fold(const QString& nudgeText, const QString& targetText,
                                        Direction direction)
{
    Result r;
    r.nudgeText = nudgeText;
    r.targetText = targetText;
    if (nudgeText.trimmed().isEmpty()) { // an empty box moves nothing
        r.valid = true;
        return r;
    }
    double v = 0;
    if (!isNumber(nudgeText, &v))
        return r;
    const double p = leadingNumber(targetText);
    r.valid = true;
    r.nudgeText.clear();
    // A target of "12abc" with 5 added becomes "17": text behind the number is dropped.
    r.targetText = plainText(direction == Direction::Add ? p + v : p - v);
    return r;
}
