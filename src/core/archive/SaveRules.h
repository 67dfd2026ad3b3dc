#pragma once

#include "core/archive/CardRecord.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The rules a card passes when the editor saves it, said without a window so that every
// way into an archive (the editor, a spreadsheet import) stores cards the same way.
namespace save_rules {

// A field a card cannot be saved without, with the warning the editor shows when it is blank.
struct RequiredField
{
    card::Field field;
    const char* warningUtf8;
    QString warning() const { return QString::fromUtf8(warningUtf8); }
};

// The required fields in the order they are checked: name, team, country, year, code.
const std::array<RequiredField, 5>& requiredFields();

// The flag the editor writes: "Sì" for a ticked for-sale box, "No" for a clear one.
QString forSaleFlag(bool forSale);

// Reads a for-sale flag written by hand: "Sì" or "Si" and "No" in any letter case are the
// ticked and the clear box; an empty text is a clear box, as on a new sheet. Any other text
// gives nothing.
std::optional<bool> readForSale(const QString& text);

// The record the editor builds from its sheet: the twenty box texts and the six attachment
// labels of `texts` trimmed, the flag from the for-sale box (the flag of `texts` is ignored).
card::CardRecord sheetRecord(const card::CardRecord& texts, bool forSale);

// The record with every text turned into letters the archive holds (cp1252::holdable), the
// for-sale flag included.
card::CardRecord withHoldableLetters(const card::CardRecord& record);

// A field whose text the archive cannot hold as it stands, with the text that would be stored.
struct Substitution
{
    card::Field field;
    QString stored;
};
// The fields of `record` that withHoldableLetters changes, in field order.
std::vector<Substitution> letterSubstitutions(const card::CardRecord& record);

// The record as it reads back once stored: every field in Windows-1252 (characters it cannot
// hold become '?'), cut to its capacity and trimmed again, so that storing it a second time
// writes the very same bytes.
card::CardRecord asStored(const card::CardRecord& record);

} // namespace save_rules
