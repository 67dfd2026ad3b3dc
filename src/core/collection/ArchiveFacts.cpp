#include "core/collection/ArchiveFacts.h"

#include "core/ValueNormalisation.h"
#include "core/archive/CardArchive.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Text.h"

#include <QHash>
#include <algorithm>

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

class Tallies
{
public:
    void add(const QString& text)
    {
        const QString key = text::upperAZ(text);
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            ++m_tallies[*it].count;
            return;
        }
        m_index.insert(key, int(m_tallies.size()));
        m_tallies.append({text, 1});
    }

    QList<Tally> sorted() const
    {
        QList<Tally> out = m_tallies;
        std::stable_sort(out.begin(), out.end(), [](const Tally& a, const Tally& b) {
            if (a.count != b.count)
                return a.count > b.count;
            return summary::lessThan(a.text, b.text);
        });
        return out;
    }

private:
    QHash<QString, int> m_index;
    QList<Tally> m_tallies;
};

// A field's number when the trimmed text is all digits; -1 otherwise or beyond `limit`.
qint64 heldNumber(const QString& field, qint64 limit)
{
    if (field.isEmpty())
        return -1;
    qint64 n = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
        if (n > limit)
            return -1;
    }
    return n;
}

} // namespace

Stats stats(const QString& archivePath)
{
    Stats s;
    Cents total = 0;
    Cents forSaleTotal = 0;
    Tallies teams, countries, years;
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    archive.scan([&](int, const char* record) {
        ++s.cards;
        const std::optional<qint64> cents = amountInCents(card::decodeRecordField(record, card::Valore));
        if (cents)
            total += *cents;
        else
            ++s.withoutValue;
        if (cardsearch::listedForSale(record)) {
            ++s.forSale;
            if (cents)
                forSaleTotal += *cents;
        }
        teams.add(card::decodeRecordField(record, card::Tipologia));
        countries.add(card::decodeRecordField(record, card::Paese));
        years.add(card::decodeRecordField(record, card::Anno));
    });
    archive.close();
    s.totalValue = amount(total);
    s.forSaleValue = amount(forSaleTotal);
    s.byTeam = teams.sorted();
    s.byCountry = countries.sorted();
    s.byYear = years.sorted();
    return s;
}

QList<Double> doubles(const QString& archivePath)
{
    QList<Double> codes;
    QHash<QString, int> index;
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    archive.scan([&](int position, const char* record) {
        const QString code = card::decodeRecordField(record, card::Catalogo);
        if (code.isEmpty())
            return;
        const QString key = text::upperAZ(code);
        const auto it = index.constFind(key);
        if (it != index.constEnd()) {
            codes[*it].positions.append(position);
            return;
        }
        index.insert(key, int(codes.size()));
        codes.append({code, {position}});
    });
    archive.close();
    codes.removeIf([](const Double& d) { return d.positions.size() < 2; });
    std::stable_sort(codes.begin(), codes.end(),
                     [](const Double& a, const Double& b) { return summary::lessThan(a.code, b.code); });
    return codes;
}

QList<int> missing(const QString& archivePath, card::Field field, int from, int to)
{
    QList<bool> held(qsizetype(to) - from + 1, false);
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    archive.scan([&](int, const char* record) {
        const qint64 n = heldNumber(card::decodeRecordField(record, field), to);
        if (n >= from)
            held[n - from] = true;
    });
    archive.close();
    QList<int> numbers;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (!held[i])
            numbers.append(int(from + i));
    }
    return numbers;
}

QString ranges(const QList<int>& numbers)
{
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts.append(j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QList<Found> search(const QString& archivePath, const QList<cardsearch::Typed>& criteria)
{
    const cardsearch::Criteria wanted(criteria);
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
