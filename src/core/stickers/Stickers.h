#pragma once

#include "core/archive/CardDeletion.h"
#include "core/archive/CardRecord.h"
#include "core/collection/AlbumScan.h"
#include "core/collection/Checklist.h"
#include "core/collection/Completion.h"
#include "core/collection/Swaps.h"
#include "core/formats/ColumnMatch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Stickers recorded as a sticker collector lives them: the ones found in today's packets, and
// a swap done with a friend. A sticker is one card of the archive whose counting field holds its
// position; its other fields come from the album's checklist and fixed values. Both changes are
// made in one piece under the album's writers' lock, after a copy of the album (which lets the
// window that made them take them back).
namespace stickers {

// What the album gives the card of each sticker it records.
struct Album
{
    collection::Numbering numbering;
    collection::Completion completion;
    collection::Checklist checklist;
    column_match::FixedValues fixed;
    card::Field countingField = card::Periodo;
};

// The card of one sticker at position `key`: each field from the checklist's entry for the
// position, else from the fixed values; the counting field holds the key, and so do the
// position and the code when nothing else gives them (a sticker's number is its code); the
// for-sale mark is "No" unless given. Stored as the editor would store it.
card::CardRecord stickerCard(const Album& album, const QString& key);

// The fields the archive requires (save_rules::requiredFields) that `card` leaves blank.
QList<card::Field> lacking(const card::CardRecord& card);

// What recording the stickers of a text would do, said before anything is written.
struct PacketPreview
{
    QList<collection::Counted> fresh;   // positions missing until now (one copy each)
    QList<collection::Counted> doubles; // the other copies: of held positions, or a second of a new one
    QStringList unknown;                // what looked like a position but is none of the album's
    int stickers = 0;                   // cards "Registra" appends
    QList<card::Field> lackingFields;   // required fields some of those cards would leave blank
    int lackingCards = 0;               // how many cards would
    bool cut = false;                   // the text named more than a reading takes
    std::vector<card::CardRecord> cards; // the cards, in grid order
    bool recordable() const { return stickers > 0 && lackingCards == 0; }
};

// Reads the stickers of `text` in any form the swap page reads ("12 45 45 301 X3", one per line,
// "45 x2", ranges) against the album.
PacketPreview previewPackets(const Album& album, const QString& text);

// The preview in words, for the window and the command line: "Nuove (2): 12, 301 ·
// Doppie (2): 45, X3 · Non dell'album: 999", and when required fields would be blank, which
// and how to give them.
QString previewText(const Album& album, const PacketPreview& preview);

// How a recording went.
struct Recorded
{
    enum class Failure
    {
        None,
        AlbumUnreadable, // the album cannot be opened or read (the copy found it so)
        CopyNotWritten,  // the copy could not be written: nothing was changed; `reason` says why
        Changed,         // a card to delete is no longer what the album showed: nothing changed
        WriteFailed,     // the album could not be written: it is as it was; `reason` is the archive's
    };
    Failure failure = Failure::None;
    QString reason;
    QString copyPath;    // the copy taken before (empty for an album that held nothing)
    int firstAppended = 0; // the number of the first card added (0: none)
    int appended = 0;
    QList<int> deleted;  // the numbers of the cards deleted, as they were before
    bool ok() const { return failure == Failure::None; }
};

// Appends the preview's cards in one piece, a copy of the album first; on success the operation
// is the album's last, which the window can take back.
Recorded recordPackets(const QString& archivePath, const PacketPreview& preview);

// A swap to record: what was given (copies of my doubles) and what was received.
struct SwapPlan
{
    QList<collection::Counted> given;    // as ticked, each count cut to the spare copies held
    QList<collection::Counted> received; // one card each copy
    QList<int> deleted;                  // the cards that go: of each position given, the copies added last
    std::vector<card::CardRecord> cards; // the cards received, in grid order
    QList<card::Field> lackingFields;
    int lackingCards = 0;
    bool recordable() const { return (!deleted.isEmpty() || !cards.empty()) && lackingCards == 0; }
};

// Plans a swap on the album as `scan` read it: for each position given, as many of its copies as
// given go, the ones added last (the highest card numbers), never the only copy of a position.
SwapPlan planSwap(const Album& album, const collection::AlbumScan& scan, const QList<collection::Counted>& given,
                  const QList<collection::Counted>& received);

// The one question asked before a swap is recorded, listing both sides.
QString swapQuestion(const Album& album, const SwapPlan& plan);

// Records the swap in one piece (card_deletion with the received cards appended), a copy of the
// album and of the photos the deletion moves first. Each card deleted must still hold the
// position it was planned for, or nothing is written (Failure::Changed).
Recorded recordSwap(const QString& archivePath, const Album& album, const SwapPlan& plan);

// The album as a scan read it, with its checklist and fixed values from their side files (none
// when a file is missing or cannot be read).
Album albumOf(const QString& archivePath, const collection::Numbering& numbering, const collection::AlbumScan& scan);

} // namespace stickers
