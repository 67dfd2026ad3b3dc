#include "core/lists/CardSearch.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Text.h"
#include "core/lists/SummaryLine.h"

namespace cardsearch {

const std::array<card::Field, kCriteriaCount>& criterionFields()
{
    using namespace card;
    static const std::array<Field, kCriteriaCount> order = {
        Denominazione, Tipologia, Paese, Serie, Fronte, Anno, Catalogo, Retro, Provenienza, Note,
    };
    return order;
}

Criteria::Criteria(const std::array<QString, kCriteriaCount>& typed)
{
    for (int i = 0; i < kCriteriaCount; ++i) {
        if (!text::trimmed(typed[i]).isEmpty())
            m_active.push_back({criterionFields()[i], text::lowerAZ(typed[i])});
    }
}

bool Criteria::matches(const char* record) const
{
    for (const Criterion& c : m_active) {
        if (!text::lowerAZ(card::decodeRecordField(record, c.field)).contains(c.lowered))
            return false;
    }
    return true;
}

bool listedForSale(const char* record)
{
    return card::decodeRecordField(record, card::InVendita) != card::forSaleNo();
}

void collectLines(const QString& archivePath, const std::function<bool(const char* record)>& accept, QStringList& lines)
{
    CardArchive archive(archivePath);
    lines.reserve(lines.size() + archive.count());
    archive.scan([&](int, const char* record) {
        if (accept(record))
            lines.append(summary::renderLine(record));
    });
    archive.close();
}

} // namespace cardsearch
