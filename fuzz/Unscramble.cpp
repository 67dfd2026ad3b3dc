// Unscramble of any text: either a conversion error or a text that scrambles back to the
// same digits (in capitals, without a last unpaired digit).
#include "FuzzSupport.h"
#include "core/access/Crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Mostly hexadecimal digits, so that the fuzzer reaches past the first pair; the raw
    // bytes as Latin-1 and as UTF-16 cover the other characters.
    const QString texts[] = {
        QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)),
        fuzzing::utf16(data, size),
    };
    for (const QString& hex : texts) {
        QString plain;
        try {
            plain = scrambler::Unscramble(hex);
        } catch (const scrambler::ConversionError&) {
            continue;
        }
        fuzzing::require(plain.size() == hex.size() / 2, "one character per pair of digits");
        fuzzing::require(scrambler::Scramble(plain) == hex.left(plain.size() * 2).toUpper(),
                         "scramble gives the digits back");
    }
    return 0;
}
