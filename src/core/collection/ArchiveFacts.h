#pragma once

#include "core/archive/CardRecord.h"
#include "core/lists/CardSearch.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

// What the command-line companion and the collection window tell about a whole archive:
// statistics, the codes held more than once, the numbers still missing and the search of the
// search window. Each reads the archive once through CardArchive, for reading only, and throws
// ArchiveError on any failure.
namespace facts {

// How many cards share one text of a field, and their value. Texts that differ only in the
// case of A-Z count together, under the spelling of the first such card in the archive.
struct Tally
{
    QString text;
    int count = 0;
    QString value = QStringLiteral("0,00"); // amount form: the sum of the cards' values that are amounts
    qint64 cents = 0;                       // the same in cents, for sorting (held at the largest qint64)
};

// A card among the most valuable of an archive.
struct Valuable
{
    int record = 0;   // the card's position in the archive file (1-based)
    QString position; // position in the album (Periodo), trimmed
    QString name;     // player's name
    QString team;
    QString value; // amount form, "12,50"
    qint64 cents = 0;
};

struct Stats
{
    int cards = 0;
    QString totalValue = QStringLiteral("0,00"); // amount form, "1234,50"
    int withoutValue = 0;                        // cards whose value is empty, zero or not an amount
    int forSale = 0;                             // by the for-sale rule of the lists: every flag but "No"
    QString forSaleValue = QStringLiteral("0,00");
    // The largest count first; equal counts in the order of the lists.
    QList<Tally> byTeam, byCountry, byYear;
    // The ten cards of the highest value (fewer in a smaller archive; cards without an amount
    // never), highest first; equal values in archive order.
    QList<Valuable> mostValuable;
};

constexpr int kMostValuable = 10;

// Gathers the statistics card by card, for a reader that also does other work in its pass.
class StatsCounter
{
public:
    StatsCounter();
    ~StatsCounter();
    StatsCounter(const StatsCounter&) = delete;
    StatsCounter& operator=(const StatsCounter&) = delete;

    // One stored record (kRecordSize bytes) at archive position `record`.
    void add(int record, const char* data);
    Stats finish() const;

private:
    struct Counts;
    std::unique_ptr<Counts> m;
};

Stats stats(const QString& archivePath);

// A card code (trimmed, A-Z case ignored) held by more than one card; cards without a code
// are not doubles of each other.
struct Double
{
    QString code; // as the first of the cards spells it
    QList<int> positions;
};

// Sorted by code in the order of the lists; positions ascending.
QList<Double> doubles(const QString& archivePath);

// The numbers from `from` to `to` that no card holds in `field`. A field holds a number
// when, trimmed, it is all digits: "12", " 12 " and "012" hold 12.
QList<int> missing(const QString& archivePath, card::Field field, int from, int to);

// Numbers (ascending) as ranges: "1-3, 7, 10-12".
QString ranges(const QList<int>& numbers);

struct Found
{
    int position = 0;
    QString line;
};

// The cards the search window's rule finds for texts in any fields, as summary lines in
// the order of its list.
QList<Found> search(const QString& archivePath, const QList<cardsearch::Typed>& criteria);

} // namespace facts
