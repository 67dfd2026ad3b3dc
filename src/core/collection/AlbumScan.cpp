#include "core/collection/AlbumScan.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/collection/Numbering.h"

namespace collection {

AlbumScan scanAlbum(const QString& archivePath, card::Field field)
{
    AlbumScan scan;
    scan.field = field;
    facts::StatsCounter stats;
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    archive.scan([&](int record, const char* data) {
        ++scan.cards;
        stats.add(record, data);
        const QByteArrayView bytes = cp1252::fieldBytes(data, field);
        const QString key = positionKey(bytes);
        if (key.isEmpty()) {
            scan.withoutPosition.append(record);
            return;
        }
        auto it = scan.holdingOf.find(key);
        if (it == scan.holdingOf.end()) {
            it = scan.holdingOf.insert(key, int(scan.holdings.size()));
            scan.holdings.append({key, cp1252::decode(bytes), {}});
            const Position parts = positionParts(key);
            if (parts.prefix.isEmpty() && parts.suffix.isEmpty())
                scan.highestNumber = std::max(scan.highestNumber, parts.number);
        }
        scan.holdings[*it].records.append(record);
    });
    archive.close();
    scan.stats = stats.finish();
    return scan;
}

} // namespace collection
