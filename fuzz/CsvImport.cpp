// The import's reader on any file (CSV, .xlsx, .ods): it never crashes, and what it accepts
// goes out through the export's CSV lines and comes back as the same cards, byte for byte as
// stored.
#include "FuzzSupport.h"
#include "core/archive/CardRecord.h"
#include "core/formats/CardCsv.h"
#include "core/formats/CardImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const card_import::FileImport first =
        card_import::importFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    fuzzing::require(first.cards.size() == size_t(first.plan.cardCount), "every checked row gives its card");
    if (!first.plan.errors.isEmpty())
        return 0;

    QString document = card_csv::headerLine();
    for (const card::CardRecord& c : first.cards)
        document += card_csv::cardLine(c);
    const card_import::FileImport again = card_import::importFile(document.toUtf8());
    fuzzing::require(again.plan.errors.isEmpty(), "what was accepted exports to a file that is accepted");
    fuzzing::require(again.plan.unknownColumns.isEmpty() && again.plan.missingFields.isEmpty(),
                     "the export has every column");
    fuzzing::require(again.plan.warnings.isEmpty(), "stored cards need no change to be stored again");
    fuzzing::require(again.cards.size() == first.cards.size(), "as many cards come back");
    for (size_t i = 0; i < first.cards.size(); ++i)
        fuzzing::require(card::encodeRecord(again.cards[i]) == card::encodeRecord(first.cards[i]),
                         "every card comes back as stored");
    return 0;
}
