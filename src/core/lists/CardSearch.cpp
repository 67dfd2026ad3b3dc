/*
 * Turns the search window's typed box texts into field-bound criteria, tests raw card records
 * against them, and gathers summary lines for the records a caller accepts. Criteria keeps only
 * non-blank boxes and requires all of them to match. collectLines reads the archive in one or two
 * parts and joins the results in file order.
 */
#include "core/lists/CardSearch.h"

#include "core/archive/CardArchive.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Text.h"

namespace card_search {

const std::array<card::Field, kCriteriaCount>& criterionFields()
{
    using namespace card;
    // Built once, on the first call; box i of the search window is paired with entry i.
    static const std::array<Field, kCriteriaCount> order = {
        Denominazione, Tipologia, Paese, Serie, Fronte, Anno, Catalogo, Retro, Provenienza, Note,
    };
    return order;
}

namespace {
QList<Typed> boxTexts(const std::array<QString, kCriteriaCount>& typed)
{
    QList<Typed> texts;
    for (int i = 0; i < kCriteriaCount; ++i)
        texts.append({criterionFields()[i], typed[i]});
    return texts;
}
} // namespace

Criteria::Criteria(const std::array<QString, kCriteriaCount>& typed) : Criteria(boxTexts(typed)) {}

Criteria::Criteria(const QList<Typed>& typed)
{
    for (const Typed& t : typed) {
        // Trimming only decides whether a box counts; the pattern is made from the lowercased text
        // as typed.
        if (!text::trimmed(t.text).isEmpty())
            m_active.push_back({t.field, cp1252::Pattern(text::lowerAZ(t.text))});
    }
}

bool Criteria::matches(const char* record) const
{
    for (const Criterion& c : m_active) {
        if (!c.pattern.foundIn(cp1252::fieldBytes(record, c.field)))
            return false;
    }
    // With no active criterion, every record matches.
    return true;
}

bool listedForSale(const char* record)
{
    // Any value other than exactly No, including an empty field, counts as for sale.
    return cp1252::fieldBytes(record, card::InVendita) != QByteArrayView("No");
}

void collectLines(const QString& archivePath, const std::function<bool(const char* record)>& accept,
                  summary::LineList& lines)
{
    CardArchive archive(archivePath);
    lines.reserve(archive.count());
    // The halves' lines are joined in file order.
    summary::LineList second;
    const int parts =
        CardArchive::readInParts(archive, archivePath, [&](int part, int first, int last, CardArchive& from) {
            // Each part fills its own list, and appending the second after the first keeps file
            // order.
            summary::LineList& into = part == 0 ? lines : second;
            if (part == 1)
                into.reserve(last - first + 1);
            from.scan(first, last, [&](int, const char* record) {
                if (accept(record))
                    into.appendFromRecord(record);
            });
        });
    archive.close();
    if (parts == 2)
        lines.append(second);
    lines.squeeze();
}

} // namespace card_search
