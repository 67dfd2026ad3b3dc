#pragma once

#include "tools/Command.h"

#include "core/stickers/Stickers.h"

// What `packets` and `swap` share: the album read as the collection window reads it (its
// numbering, else the proposal from the numbers held; its checklist and fixed values), the
// positions in JSON, and the end of a recording that failed.
namespace tool {

struct StickerAlbum
{
    collection::AlbumScan scan;
    stickers::Album album;
};

// Reads the album for `packets` and `swap`; --field chooses the counting field.
StickerAlbum readStickerAlbum(const Context& c);

// Positions with their counts in JSON: [{"position": 12, "count": 2}, ...].
QJsonArray countedJson(const collection::Numbering& numbering, const QList<collection::Counted>& positions);

// Ends the command when the recording failed, with what was left as it was (`nothing`).
void endIfFailed(const Context& c, const stickers::Recorded& recorded, const QString& nothing);

// Why stickers cannot be recorded: the required fields their cards would leave blank.
QString lackingFailure(const QList<card::Field>& fields, int cards, const QString& nothing);

} // namespace tool
