#include "core/lists/CardSearch.h"

#include "core/archive/CardArchive.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Text.h"

#include <exception>
#include <thread>

namespace cardsearch {

const std::array<card::Field, kCriteriaCount>& criterionFields()
{
    using namespace card;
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
    const int total = archive.count();
    const auto collect = [&](CardArchive& from, int first, int last, summary::LineList& into) {
        from.scan(first, last, [&](int, const char* record) {
            if (accept(record))
                into.appendFromRecord(record);
        });
    };
    lines.reserve(total);
    // A large archive is read in two halves at once, the second by a thread of its own with
    // its own handle on the file: copying the records out of the page cache is most of the
    // work, and a second processor halves it. The halves' lines are joined in file order.
    constexpr int kHalvedFrom = 8192;
    if (total < kHalvedFrom || std::thread::hardware_concurrency() < 2) {
        collect(archive, 1, total, lines);
        archive.close();
        lines.squeeze();
        return;
    }
    const int half = total / 2;
    summary::LineList second;
    std::exception_ptr secondFailed;
    std::thread reader([&] {
        try {
            CardArchive again(archivePath, CardArchive::Mode::ReadOnly);
            second.reserve(total - half);
            collect(again, half + 1, total, second);
            again.close();
        } catch (...) {
            secondFailed = std::current_exception();
        }
    });
    // The thread is waited for however this half ends, an exception included.
    struct Join
    {
        std::thread& thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{reader};
    collect(archive, 1, half, lines);
    archive.close();
    reader.join();
    if (secondFailed)
        std::rethrow_exception(secondFailed);
    lines.append(second);
    lines.squeeze();
}

} // namespace cardsearch
