#pragma once

#include "core/collection/CompactText.h"
#include "core/collection/Completion.h"
#include "core/collection/Numbering.h"

#include <QList>
#include <QString>
#include <QStringList>

// Swapping with a friend: the friend's mancolista and doppie, pasted as they were shared, are
// matched with this album's.
namespace collection {

// A list pasted from a friend, read against this album's numbering.
struct PastedList
{
    // The positions of the numbering it names, in grid order, each with its count: the copies
    // written ("12 x2", "12x2", "12 (2)", "12(2)", "12 ×2": 2; none written: 1), summed when a
    // position is named more than once.
    QList<Counted> positions;
    // What was passed over, as written: words ("mancano:", "doppie"), positions the numbering
    // lacks, ranges that cannot be read.
    QStringList ignored;
    // Of those, what looked like a position (it holds a digit) but names none of the album's or
    // is a range that cannot be read: the slips worth showing the collector; the words are not.
    QStringList unknown;
    // A position named more than kMaxCount times counts kMaxCount: its count was cut.
    bool countsCut = false;
    // The list named more positions than a reading takes (kMaxTaken): the rest was not read.
    bool cut = false;

    int copies() const;
};

// The most copies a pasted list counts for one position.
constexpr int kMaxCount = 9999;
// The most positions one reading takes, ranges counted position by position: a pasted text of
// any length is read in a bounded time.
constexpr int kMaxTaken = 200000;

// Reads a list in the compact form of these lists or as sticker trackers share them: items
// separated by commas, semicolons, blanks or line breaks; ranges "1-20", "X1-X20" (blanks
// around the sign allowed; "X1-5" stands for "X1-X5"); counts as "x2" or "(2)" after a position.
// A word before a colon ("Mancano: 1, 2", "doppie:5") and other words are passed over. "x2" in
// lower case after a position (or a passed-over item with a digit, "99 x2") and a blank is a
// count; elsewhere, and "X2" in capitals always, it is the position X2. A range is walked over
// the album's own positions only, whatever numbers it spans.
PastedList readPastedList(const QString& text, const Numbering& numbering);

// What a swap with a friend can move, both ways.
struct SwapAnswer
{
    // "Posso dare": my doubles that the friend misses; each count is what moves, my spare
    // copies but no more than the friend misses.
    QList<Counted> give;
    // "Posso ricevere": the friend's doubles that I miss; one copy each (I miss one).
    QList<Counted> receive;
    QString giveText;    // compact text, as the doppie: "5, 12 x2"
    QString receiveText; // compact text: "1-3, X2"
    int giveCopies = 0;
    int receiveCopies = 0;
};

SwapAnswer matchSwaps(const Numbering& numbering, const Completion& mine, const PastedList& friendMissing,
                      const PastedList& friendDoubles);

} // namespace collection
