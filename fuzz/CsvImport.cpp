// The import's reader on any file (CSV, .xlsx, .ods): it never crashes, and what it accepts
// goes out through the export's CSV lines and comes back as the same cards, byte for byte as
// stored.
#include "FuzzSupport.h"
#include "core/archive/CardRecord.h"
#include "core/formats/CardCsv.h"
#include "core/formats/CardImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cardimport::Plan plan =
        cardimport::importFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).plan;
    fuzzing::require(plan.cards.size() == plan.cardLines.size(), "every card has its line");
    if (!plan.errors.isEmpty())
        return 0;

    QString document = cardcsv::headerLine();
    for (const card::CardRecord& c : plan.cards)
        document += cardcsv::cardLine(c);
    const cardimport::Plan again = cardimport::importFile(document.toUtf8()).plan;
    fuzzing::require(again.errors.isEmpty(), "what was accepted exports to a file that is accepted");
    fuzzing::require(again.unknownColumns.isEmpty() && again.missingFields.isEmpty(), "the export has every column");
    fuzzing::require(again.warnings.isEmpty(), "stored cards need no change to be stored again");
    fuzzing::require(again.cards.size() == plan.cards.size(), "as many cards come back");
    for (size_t i = 0; i < plan.cards.size(); ++i)
        fuzzing::require(card::encodeRecord(again.cards[i]) == card::encodeRecord(plan.cards[i]),
                         "every card comes back as stored");
    return 0;
}
