#pragma once

#include "core/archive/CardRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Deleting cards from an album: any set of card numbers in one pass, under the album's
// writers' lock. The cards after each deleted one move up (card 18 becomes 17 when one card
// before it goes), their photo files follow them (<album>_Foto_A_18.jpg becomes _Foto_A_17.jpg),
// and the deleted cards' own photos are deleted.
//
// Safe at every moment: a kill, a power cut or a full disk leaves, at the next opening of the
// album through CardArchive, the album either as it was or as it is after the deletion, its
// records and photos matching. How (deletion_journal holds the details):
//
//  1. A journal beside the album, written whole by a rename, says what will happen; each photo
//     that moves is known by its file identity, so wherever an interruption leaves it, it is
//     found again and every step can be repeated or undone.
//  2. The photos move first, while the records are still the old ones: the deleted cards'
//     photos into a trash folder, then every later photo to its new name in ascending order
//     (a name is always free by the time a photo takes it). One rename per photo and no
//     staging folder: with the identities in the journal, a second pass is not needed to
//     tell which photos have moved, and deleting the first of 10 000 cards with photos costs
//     20 000 renames instead of 40 000. A photo that cannot be moved puts every photo back
//     and the album is left as it was.
//  3. The records are replaced: the commit point. When the cards kept after the first deleted
//     number are fewer than half the album, they are written to a side file, the journal is
//     marked, and they are written over the album in place, which is then cut: deleting the
//     last cards costs milliseconds. Otherwise the whole new album is written to a file
//     beside it, synced and renamed over it in one step. That new file is locked before the
//     rename, and every writer checks after taking the lock that its file is still the album
//     (CardArchive), so no other workstation writes in between.
//  4. The trashed photos, the trash folder, the side file and the journal go.
//
// An opening that finds the journal (CardArchive, under the lock) goes back from before the
// commit point and forward from after it.
namespace card_deletion {

// A card as a window showed it: its number and the record it was read as. Records are
// compared as read (decoded), so bytes that no field shows do not count.
struct Expected
{
    int number = 0;
    card::CardRecord record;
};

struct Result
{
    // False when a card was no longer what the window showed (changed, or moved by another
    // workstation's deletion): nothing was written, and `changed` and `storedNow` say what
    // is stored at that number now (nothing: the album ends before it).
    bool deleted = false;
    int changed = 0;
    std::optional<card::CardRecord> storedNow;

    int before = 0; // cards before and after
    int after = 0;
    // The attachment names of the deleted cards (as their records hold them), for
    // attachment_folder::removeUnnamedCopies.
    QStringList attachmentNames;
};

// Deletes the cards `numbers` (1-based, any order, repeats ignored) from the album at
// `archivePath`, its photos in the photo folder beside it. With `expected`, each of those
// cards must still be stored as shown, or nothing is written (Result::deleted false).
// ArchiveError on any failure, with the album as it was (deletion_journal::PhotoError names
// a photo that is no regular file or cannot be moved); a number outside the album is one.
// `appended` records are written after the kept ones in the same piece (a swap: the copies
// given go, the stickers received come in), at the next opening all there or none; they take
// the numbers after the kept cards and have no photos. With them the records are always
// replaced in place (step 3), whose journal mark says unmistakably which side of the commit
// point an interruption left.
Result deleteCards(const QString& archivePath, QList<int> numbers, const QList<Expected>& expected = {},
                   const std::vector<card::CardRecord>& appended = {});

// The question asked before cards are deleted, in the editor and by albumero-tool: each card
// by number, player and team (the first ten, then how many more), and that their photos go
// with them and the cards after them move up.
QString question(const QList<std::pair<int, card::CardRecord>>& cards);

} // namespace card_deletion
