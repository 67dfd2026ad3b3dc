#include "core/values/ValueNormalisation.h"

#include "core/text/Text.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace {

const QString kZero = QStringLiteral("0,00");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads an amount written with the decimal comma: optional sign, digits, optionally a
// comma and digits, optionally an exponent (E or e, optional sign, digits). At least one
// digit or the comma must be there, so ",5" is 0.5, "5," is 5 and "," alone is 0. The
// result is the double nearest to the text; anything else, or a number too large for a
// double, gives nothing.
std::optional<double> readAmount(const QString& text)
{
    std::string canonical;
    qsizetype i = 0;
    const qsizetype n = text.size();

    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            canonical += '-';
        ++i;
    }
    std::string whole, fraction;
    while (i < n && isDigit(text[i]))
        whole += char(text[i++].unicode());
    bool comma = false;
    if (i < n && text[i] == QLatin1Char(',')) {
        comma = true;
        ++i;
        while (i < n && isDigit(text[i]))
            fraction += char(text[i++].unicode());
    }
    if (whole.empty() && fraction.empty() && !comma)
        return std::nullopt;
    canonical += whole.empty() ? std::string("0") : whole;
    if (!fraction.empty())
        canonical += '.' + fraction;

    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        canonical += 'e';
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            if (text[i] == QLatin1Char('-'))
                canonical += '-';
            ++i;
        }
        const qsizetype digitsStart = i;
        while (i < n && isDigit(text[i]))
            canonical += char(text[i++].unicode());
        if (i == digitsStart)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    // from_chars ignores the process locale and rounds to the nearest double.
    double value = 0;
    const auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (error != std::errc() || end != canonical.data() + canonical.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rounds to two decimals, halves upwards. The product and the sum are taken in extended
// precision, so a typed third decimal of 5 rounds by the double that was actually read:
// 0,125 (exact in binary) goes up to 0,13, while 2,675 (read as 2.67499999...) stays 2,67.
// Flooring rather than truncating keeps negative amounts rounding upwards as well; for
// every amount of zero or more the two are the same.
double roundToCents(double value)
{
    const long double shifted = static_cast<long double>(value) * 100.0L + 0.5L;
    const long double cents = std::floor(shifted);
    const double rounded = static_cast<double>(cents / 100.0L);
    return rounded == 0.0 ? 0.0 : rounded; // no "-0"
}

// Whether the text is an amount as normalisation writes it, which it would give back
// unchanged: digits without a leading zero (or one zero), a comma and two decimals, no sign,
// and at most 15 digits in all, which a double holds and %.15g writes back exactly. Nearly
// every value of a file is one; it is kept as it stands instead of read and written again.
bool alreadyNormal(const QString& text)
{
    const qsizetype n = text.size();
    if (n < 4 || n > 16 || text[n - 3] != QLatin1Char(',') || !isDigit(text[n - 2]) || !isDigit(text[n - 1]))
        return false;
    if (text[0] == QLatin1Char('0') && n != 4)
        return false;
    for (qsizetype i = 0; i < n - 3; ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

// The normalised amount of a text that is not blank, or nothing when the text cannot be
// read or the amount cannot be written as digits and a comma.
std::optional<QString> normalised(const QString& trimmed)
{
    if (alreadyNormal(trimmed))
        return trimmed;
    const std::optional<double> value = readAmount(trimmed);
    if (!value)
        return std::nullopt;
    const double rounded = roundToCents(*value);

    // The shortest text that reads back as the amount, up to 15 significant digits, no
    // trailing zeros: the %.15g form. An amount that would need an exponent (1e15 and
    // beyond, only reachable by pasting) cannot become digits and a comma.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 15);
    if (error != std::errc())
        return std::nullopt;
    QString result = QString::fromLatin1(buffer, end - buffer);
    if (result.contains(QLatin1Char('e')) || !std::isfinite(rounded))
        return std::nullopt;
    result.replace(QLatin1Char('.'), QLatin1Char(','));

    const qsizetype comma = result.indexOf(QLatin1Char(','));
    if (comma < 0)
        result += QStringLiteral(",00");
    else if (result.size() - comma - 1 == 1)
        result += QLatin1Char('0');
    return result;
}

} // namespace

QString normaliseValue(const QString& text)
{
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty())
        return kZero;
    return normalised(trimmed).value_or(kZero);
}

std::optional<QString> normalisedAmount(const QString& text)
{
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return normalised(trimmed);
}

std::optional<qint64> amountInCents(const QString& text)
{
    const std::optional<QString> amount = normalisedAmount(text);
    if (!amount)
        return std::nullopt;
    // Digits, a comma and two decimals, perhaps after a minus sign: below 10^15, so the
    // cents fit easily.
    QString digits = *amount;
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 cents = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(cents) : std::nullopt;
}
