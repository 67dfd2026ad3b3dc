/*
 * Builds position keys with one state machine over characters, fed either from a QStringView or
 * from Windows-1252 bytes decoded one at a time through cp1252's table. The in-place overload
 * clears the caller's key before filling it, and the returning overloads wrap it.
 */
#include "core/values/PositionKey.h"

#include "core/archive/Cp1252.h"
#include "core/text/Text.h"

#include <array>

namespace position_key {

namespace {

// The key of `n` characters, `charAt(i)` giving each: blanks skipped, A-Z folded, the leading
// zeros of the first run of digits dropped (one zero stays of a run of zeros).
template <typename CharAt> void keyOf(qsizetype n, CharAt charAt, QString& key)
{
    // BeforeDigits lasts until the first digit, LeadingZeros swallows the zeros that open that
    // first run, InDigits copies the run, and AfterDigits copies everything after it, later zeros
    // included.
    enum
    {
        BeforeDigits,
        LeadingZeros,
        InDigits,
        AfterDigits
    } state = BeforeDigits;
    key.resize(0);
    key.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = charAt(i);
        if (isBlank(c))
            continue;
        switch (state) {
        case BeforeDigits:
            if (c == u'0') {
                state = LeadingZeros;
                continue;
            }
            if (isDigit(c))
                state = InDigits;
            break;
        case LeadingZeros:
            if (c == u'0')
                continue;
            if (isDigit(c)) {
                state = InDigits;
            } else {
                // A run of zeros ended by a non-digit keeps one zero: "X00A" becomes "X0A".
                key.append(u'0');
                state = AfterDigits;
            }
            break;
        case InDigits:
            if (!isDigit(c))
                state = AfterDigits;
            break;
        case AfterDigits:
            break;
        }
        key.append(QChar(text::upperAZ(c)));
    }
    // A text ending in its first run of zeros keeps one of them, so "00" gives "0".
    if (state == LeadingZeros)
        key.append(u'0');
}

} // namespace

QString positionKey(QStringView text)
{
    QString key;
    keyOf(
        text.size(), [&](qsizetype i) { return text[i].unicode(); }, key);
    return key;
}

void positionKey(QByteArrayView windows1252, QString& key)
{
    const std::array<char16_t, 256>& table = cp1252::decodeTable();
    keyOf(
        windows1252.size(), [&](qsizetype i) { return table[uchar(windows1252[i])]; }, key);
}

QString positionKey(QByteArrayView windows1252)
{
    QString key;
    positionKey(windows1252, key);
    return key;
}

} // namespace position_key
