#pragma once

#include "core/archive/CardRecord.h"
#include "core/collection/ArchiveFacts.h"

#include <QHash>
#include <QList>
#include <QString>

// Everything the collection window shows about an album, from one reading of its archive at the
// byte level: which cards hold each position, and the statistics.
namespace collection {

// The cards that hold one position: those whose chosen field has the same key (positionKey).
struct Holding
{
    QString key;        // positionKey of the field: "X1"
    QString text;       // the field as the first of these cards has it, trimmed: "x 01"
    QList<int> records; // the cards' positions in the archive file (1-based), ascending
};

struct AlbumScan
{
    card::Field field = card::Periodo; // the field that says a card's position
    int cards = 0;
    // One entry per key held, in the order of the first card holding it.
    QList<Holding> holdings;
    QHash<QString, int> holdingOf; // key -> index in holdings
    QList<int> withoutPosition;    // cards (archive positions) whose field is empty
    // The highest plain number held (a key of digits only), 0 when none: the proposal
    // "1-<highest>" for an album without a numbering.
    qint64 highestNumber = 0;
    facts::Stats stats; // the same figures as albumero-tool stats, with the most valuable cards

    // The holding of a key, nullptr when no card holds it.
    const Holding* holding(const QString& key) const
    {
        const int i = holdingOf.value(key, -1);
        return i < 0 ? nullptr : &holdings[i];
    }
};

// Reads the album at `archivePath` once, for reading only, and gathers the positions of
// `field` (Periodo, "Posizione in album", or Catalogo, "Codice figurina") and the statistics.
// Throws ArchiveError when the archive cannot be read: a failed read is never an empty album.
AlbumScan scanAlbum(const QString& archivePath, card::Field field = card::Periodo);

} // namespace collection
