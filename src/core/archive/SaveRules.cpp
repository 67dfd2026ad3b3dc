/*
 * Puts the editor's save rules into plain functions over card records: the required fields with
 * their warnings, the for-sale flag in both directions, trimming of the sheet's texts, the change
 * to letters the archive can hold, and the record as it will read back. Each function returns a
 * new record and leaves its argument unchanged.
 */
#include "core/archive/SaveRules.h"

#include "core/archive/Cp1252.h"
#include "core/text/Text.h"

namespace save_rules {

const std::array<RequiredField, 5>& requiredFields()
{
    // Built once on the first call; its order is the order the fields are checked.
    static const std::array<RequiredField, 5> table = {{
        {card::Denominazione, "Attenzione: per salvare la scheda \u00E8 necessario indicare il nome del giocatore."},
        {card::Tipologia, "Attenzione: per salvare la scheda \u00E8 necessario indicare la squadra del giocatore."},
        {card::Paese,
         "Attenzione: per salvare la scheda \u00E8 necessario indicare la nazionalit\u00E0 del giocatore."},
        {card::Anno, "Attenzione: per salvare la scheda \u00E8 necessario indicare l'anno di uscita della figurina."},
        {card::Catalogo,
         "Attenzione: per salvare la scheda \u00E8 necessario indicare il codice identificativo della figurina."},
    }};
    return table;
}

QString forSaleFlag(bool forSale)
{
    return forSale ? card::forSaleYes() : card::forSaleNo();
}

std::optional<bool> readForSale(const QString& text)
{
    // Examples: " si " trims to "si", uppercases to "SI" and gives true; "" gives false; "forse"
    // gives nothing.
    const QString trimmed = text::trimmed(text);
    // The two marks as the program writes them, without a copy in capitals.
    if (trimmed == QLatin1String("No"))
        return false;
    if (trimmed == QStringView(u"S\u00EC"))
        return true;
    // toUpper also turns "ì" into "Ì", so "sì" and "SÌ" read as ticked.
    const QString t = trimmed.toUpper();
    if (t.isEmpty() || t == QLatin1String("NO"))
        return false;
    if (t == QStringLiteral("S\u00CC") || t == QLatin1String("SI"))
        return true;
    return std::nullopt;
}

card::CardRecord sheetRecord(const card::CardRecord& texts, bool forSale)
{
    card::CardRecord r;
    // Every field is trimmed, the flag too, which is then overwritten just below.
    for (int f = 0; f < card::kFieldCount; ++f)
        r.values[f] = text::trimmed(texts.values[f]);
    r[card::InVendita] = forSaleFlag(forSale);
    return r;
}

card::CardRecord withHoldableLetters(const card::CardRecord& record)
{
    card::CardRecord r;
    for (int f = 0; f < card::kFieldCount; ++f)
        r.values[f] = cp1252::holdable(record.values[f]);
    return r;
}

std::vector<Substitution> letterSubstitutions(const card::CardRecord& record)
{
    std::vector<Substitution> changed;
    for (int f = 0; f < card::kFieldCount; ++f) {
        // The same holdable call as withHoldableLetters, so the entries are exactly the fields
        // that function changes.
        QString stored = cp1252::holdable(record.values[f]);
        if (stored != record.values[f])
            changed.push_back({card::Field(f), std::move(stored)});
    }
    return changed;
}

card::CardRecord asStored(const card::CardRecord& record)
{
    // A round trip through the stored bytes gives the cut, trimmed text the archive will hand
    // back.
    return card::decodeRecord(card::encodeRecord(record).constData());
}

} // namespace save_rules
