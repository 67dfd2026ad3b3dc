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
            m_active.push_back({criterionFields()[i], cp1252::Pattern(text::lowerAZ(typed[i]))});
    }
}

bool Criteria::matches(const char* record) const
{
    for (const Criterion& c : m_active) {
        if (!c.pattern.foundIn(cp1252::fieldBytes(record, c.field)))
            return false;
    }
    return true;
}

bool listedForSale(const char* record)
{
    return cp1252::fieldBytes(record, card::InVendita) != QByteArrayView("No");
}

void collectLines(const QString& archivePath, const std::function<bool(const char* record)>& accept,
                  summary::LineList& lines)
{
    CardArchive archive(archivePath);
    lines.reserve(archive.count());
    archive.scan([&](int, const char* record) {
        if (accept(record))
            lines.appendFromRecord(record);
    });
    lines.squeeze();
    archive.close();
}

} // namespace cardsearch
