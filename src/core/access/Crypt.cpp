/*
 * Scrambles each character's low byte by XOR with the key's high byte and writes it as two hex
 * digits, then advances the key from the scrambled byte. Because the key depends on every earlier
 * scrambled byte, Unscramble must feed advance() the same bytes in the same order to recover the
 * text.
 */
#include "core/access/Crypt.h"

#include <cstdint>

namespace scrambler {

namespace {
constexpr std::uint16_t kStartKey = 23197;
constexpr std::uint16_t kMultiplier = 52845;
constexpr std::uint16_t kAddend = 22719;

std::uint16_t advance(std::uint16_t key, std::uint8_t scrambled)
{
    // Computed in 32 bits and cut back to 16, so the key wraps modulo 65536.
    return std::uint16_t((std::uint32_t(scrambled) + key) * kMultiplier + kAddend);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}
} // namespace

QString Scramble(const QString& plain)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(plain.size() * 2);
    std::uint16_t key = kStartKey;
    for (QChar ch : plain) {
        // Only the low 8 bits of the code are kept, so a character above 0xFF comes back as
        // another one.
        const std::uint8_t c = std::uint8_t(ch.unicode() & 0xFF) ^ std::uint8_t(key >> 8);
        out.append(QLatin1Char(digits[c >> 4]));
        out.append(QLatin1Char(digits[c & 0xF]));
        key = advance(key, c);
    }
    return out;
}

QString Unscramble(const QString& hex)
{
    QString out;
    // An odd length drops the last digit, as the division rounds down: five digits give two
    // characters.
    const qsizetype n = hex.size() / 2;
    out.reserve(n);
    std::uint16_t key = kStartKey;
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hexDigit(hex.at(2 * i));
        const int lo = hexDigit(hex.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            throw ConversionError("'" + hex.mid(2 * i, 2).toStdString() + "' is not a hexadecimal value");
        const std::uint8_t c = std::uint8_t(hi * 16 + lo);
        out.append(QChar(char16_t(c ^ std::uint8_t(key >> 8))));
        key = advance(key, c);
    }
    return out;
}

} // namespace scrambler
