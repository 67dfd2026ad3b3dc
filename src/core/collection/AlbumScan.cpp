#include "core/collection/AlbumScan.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/collection/Numbering.h"

#include <algorithm>

namespace collection {

namespace {

// What one part of the reading gathers; the second half's is joined to the first's.
struct Part
{
    AlbumScan scan;
    facts::StatsCounter stats;
    QString key; // reused for every card

    void add(card::Field field, int record, const char* data)
    {
        ++scan.cards;
        stats.add(record, data);
        const QByteArrayView bytes = cp1252::fieldBytes(data, field);
        positionKey(bytes, key);
        if (key.isEmpty()) {
            scan.withoutPosition.append(record);
            return;
        }
        auto it = scan.holdingOf.find(key);
        if (it == scan.holdingOf.end())
            it = newHolding(key, cp1252::decode(bytes));
        scan.holdings[*it].records.append(record);
    }

    QHash<QString, int>::iterator newHolding(const QString& k, const QString& text)
    {
        // A plain number: digits only (a key has no leading zeros), nine at most as a numbering's.
        if (k.size() <= 9 && std::all_of(k.begin(), k.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            scan.highestNumber = std::max(scan.highestNumber, QStringView(k).toLongLong());
        scan.holdings.append({k, text, {}});
        return scan.holdingOf.insert(k, int(scan.holdings.size()) - 1);
    }

    // Joins the part of the later cards: its keys first held there come after those held here.
    void merge(const Part& later)
    {
        scan.cards += later.scan.cards;
        stats.merge(later.stats);
        scan.withoutPosition += later.scan.withoutPosition;
        for (const Holding& h : later.scan.holdings) {
            auto it = scan.holdingOf.find(h.key);
            if (it == scan.holdingOf.end())
                it = newHolding(h.key, h.text);
            scan.holdings[*it].records += h.records;
        }
    }
};

} // namespace

AlbumScan scanAlbum(const QString& archivePath, card::Field field)
{
    Part parts[2];
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    const int read =
        CardArchive::readInParts(archive, archivePath, [&](int part, int first, int last, CardArchive& from) {
            from.scan(first, last, [&](int record, const char* data) { parts[part].add(field, record, data); });
        });
    archive.close();
    if (read == 2)
        parts[0].merge(parts[1]);
    AlbumScan scan = std::move(parts[0].scan);
    scan.field = field;
    scan.stats = parts[0].stats.finish();
    return scan;
}

} // namespace collection
