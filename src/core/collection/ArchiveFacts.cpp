#include "core/collection/ArchiveFacts.h"

#include "core/values/ValueNormalisation.h"
#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/lists/SummaryLine.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>

namespace facts {

namespace {

// Sums of cents: even twelve-digit values over millions of cards stay exact.
using Cents = __int128;

QString amount(Cents cents)
{
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    QString whole;
    Cents units = cents / 100;
    do {
        whole.prepend(QChar(u'0' + int(units % 10)));
        units /= 10;
    } while (units > 0);
    const int fraction = int(cents % 100);
    const QString text = whole + QLatin1Char(',') + QChar(u'0' + fraction / 10) + QChar(u'0' + fraction % 10);
    return negative ? QLatin1Char('-') + text : text;
}

qint64 saturated(Cents cents)
{
    constexpr Cents top = std::numeric_limits<qint64>::max();
    return cents > top ? qint64(top) : cents < -top ? -qint64(top) : qint64(cents);
}

// Counts and sums the cards by the text of one field, read on the stored bytes: the key is the
// field's bytes with a-z as A-Z, and only the first card of a text has it decoded.
class Tallies
{
public:
    void add(QByteArrayView bytes, const std::optional<qint64>& cents)
    {
        m_key.resize(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes[i]);
            m_key[i] = char((b >= 'a' && b <= 'z') ? b - 32 : b);
        }
        auto it = m_index.find(m_key);
        if (it == m_index.end()) {
            it = m_index.insert(m_key, int(m_counts.size()));
            m_counts.push_back({m_key, cp1252::decode(bytes), 0, 0});
        }
        Count& c = m_counts[size_t(*it)];
        ++c.count;
        if (cents)
            c.cents += *cents;
    }

    // Adds the tallies of later cards: a text first seen there comes after those seen here.
    void merge(const Tallies& later)
    {
        for (const Count& l : later.m_counts) {
            auto it = m_index.find(l.key);
            if (it == m_index.end()) {
                it = m_index.insert(l.key, int(m_counts.size()));
                m_counts.push_back({l.key, l.text, 0, 0});
            }
            Count& c = m_counts[size_t(*it)];
            c.count += l.count;
            c.cents += l.cents;
        }
    }

    QList<Tally> sorted() const
    {
        QList<Tally> out;
        out.reserve(qsizetype(m_counts.size()));
        for (const Count& c : m_counts)
            out.append({c.text, c.count, amount(c.cents), saturated(c.cents)});
        std::stable_sort(out.begin(), out.end(), [](const Tally& a, const Tally& b) {
            if (a.count != b.count)
                return a.count > b.count;
            return summary::lessThan(a.text, b.text);
        });
        return out;
    }

private:
    struct Count
    {
        QByteArray key;
        QString text;
        int count;
        Cents cents;
    };
    QByteArray m_key; // reused for every card
    QHash<QByteArray, int> m_index;
    std::vector<Count> m_counts;
};

} // namespace

struct StatsCounter::Counts
{
    Stats s;
    Cents total = 0;
    Cents forSaleTotal = 0;
    Tallies teams, countries, years;
};

StatsCounter::StatsCounter() : m(std::make_unique<Counts>()) {}
StatsCounter::~StatsCounter() = default;

void StatsCounter::add(int record, const char* data)
{
    Stats& s = m->s;
    ++s.cards;
    const std::optional<qint64> cents = amountInCents(card::decodeRecordField(data, card::Valore));
    if (cents)
        m->total += *cents;
    // The editor stores "0,00" for a card whose value was never typed, so a zero counts as
    // no value, as an empty field or one that is not an amount does.
    if (!cents || *cents == 0)
        ++s.withoutValue;
    if (card_search::listedForSale(data)) {
        ++s.forSale;
        if (cents)
            m->forSaleTotal += *cents;
    }
    m->teams.add(cp1252::fieldBytes(data, card::Tipologia), cents);
    m->countries.add(cp1252::fieldBytes(data, card::Paese), cents);
    m->years.add(cp1252::fieldBytes(data, card::Anno), cents);

    if (cents && (s.mostValuable.size() < kMostValuable || *cents > s.mostValuable.last().cents))
        keepValuable({record, card::decodeRecordField(data, card::Periodo),
                      card::decodeRecordField(data, card::Denominazione),
                      card::decodeRecordField(data, card::Tipologia), amount(*cents), *cents});
}

// The most valuable so far, highest first: a card enters only above the last one kept, and
// after those of equal value, so of equal values the earlier card stays ahead.
void StatsCounter::keepValuable(Valuable card)
{
    QList<Valuable>& top = m->s.mostValuable;
    const auto at =
        std::upper_bound(top.begin(), top.end(), card.cents, [](qint64 c, const Valuable& v) { return c > v.cents; });
    top.insert(at, std::move(card));
    if (top.size() > kMostValuable)
        top.removeLast();
}

void StatsCounter::merge(const StatsCounter& later)
{
    const Stats& l = later.m->s;
    m->s.cards += l.cards;
    m->s.withoutValue += l.withoutValue;
    m->s.forSale += l.forSale;
    m->total += later.m->total;
    m->forSaleTotal += later.m->forSaleTotal;
    m->teams.merge(later.m->teams);
    m->countries.merge(later.m->countries);
    m->years.merge(later.m->years);
    for (const Valuable& v : l.mostValuable)
        keepValuable(v);
}

Stats StatsCounter::finish() const
{
    Stats s = m->s;
    s.totalValue = amount(m->total);
    s.forSaleValue = amount(m->forSaleTotal);
    s.byTeam = m->teams.sorted();
    s.byCountry = m->countries.sorted();
    s.byYear = m->years.sorted();
    return s;
}

Stats stats(const QString& archivePath)
{
    StatsCounter counter;
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    archive.scan([&](int position, const char* record) { counter.add(position, record); });
    archive.close();
    return counter.finish();
}

QList<Found> search(const QString& archivePath, const QList<card_search::Typed>& criteria)
{
    const card_search::Criteria wanted(criteria);
    QList<Found> found;
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    archive.scan([&](int position, const char* record) {
        if (wanted.matches(record))
            found.append({position, summary::renderLine(record)});
    });
    archive.close();
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return summary::lessThan(a.line, b.line); });
    return found;
}

} // namespace facts
