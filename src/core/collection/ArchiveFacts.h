#pragma once

#include "core/archive/CardRecord.h"
#include "core/lists/CardSearch.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

// What the command-line companion and the collection window tell about a whole archive: the
// statistics and the search of the search window. Each reads the archive once through
// CardArchive, for reading only, and throws ArchiveError on any failure. (The codes held more
// than once and the positions missing are the collection's: Completion.h.)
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
    // Adds what `later` gathered from the cards after these (the second half of a reading).
    void merge(const StatsCounter& later);
    Stats finish() const;

private:
    void keepValuable(Valuable card);

    struct Counts;
    std::unique_ptr<Counts> m;
};

Stats stats(const QString& archivePath);

struct Found
{
    int position = 0;
    QString line;
};

// The cards the search window's rule finds for texts in any fields, as summary lines in
// the order of its list.
QList<Found> search(const QString& archivePath, const QList<card_search::Typed>& criteria);

} // namespace facts
