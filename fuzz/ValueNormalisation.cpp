// Value normalisation of any typed text: always an amount with a comma and two decimals,
// and normalising it again changes nothing, whether it is kept as it stands or read again.
#include "core/values/ValueNormalisation.h"
#include "FuzzSupport.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]+,[0-9][0-9]$"));
    const QString texts[] = {
        QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)),
        fuzzing::utf16(data, size),
    };
    for (const QString& typed : texts) {
        const QString value = normaliseValue(typed);
        fuzzing::require(amount.match(value).hasMatch(), "an amount with a comma and two decimals");
        fuzzing::require(normaliseValue(value) == value, "normalising twice changes nothing");
        // The same amount with a third decimal is read, not kept as it stands: the same text.
        fuzzing::require(normaliseValue(value + QLatin1Char('0')) == value, "a normal amount reads back as itself");
    }
    return 0;
}
