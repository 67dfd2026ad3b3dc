#pragma once

#include "core/collection/AlbumScan.h"
#include "core/collection/CompactText.h"
#include "core/collection/Numbering.h"

#include <QList>
#include <QString>

// How far an album is from complete: the copies held of every position of its numbering, the
// missing positions (the "mancolista") and the doubles to swap (the "doppie").
namespace collection {

// Held and total positions of a section or of the whole numbering.
struct Progress
{
    int held = 0;
    int total = 0;
    // Held as a percentage of the total, 0 for no positions.
    double percent() const { return total > 0 ? 100.0 * held / total : 0.0; }
};

// The percentage in the program's style, one decimal with a comma: "37,5 %"; "100 %" only
// when every position is held (99.96 % is written "99,9 %", never rounded up to complete).
QString percentText(const Progress& progress);

struct Completion
{
    // Per position of the numbering, in its order: the cards holding it (0: missing) and the
    // index of its holding in AlbumScan::holdings (-1: missing), whose records are the cards.
    QList<int> copies;
    QList<int> holding;
    QList<Progress> sections; // per section of the numbering
    Progress overall;
    // The holdings whose key is not a position of the numbering, in the order of the album
    // (indexes into AlbumScan::holdings), and how many cards they are.
    QList<int> outside;
    int outsideCards = 0;

    int missingCount() const { return overall.total - overall.held; }
    // The spare copies of all positions: a position held three times has two.
    int spareCount() const;
};

// Matches the scan's holdings with the numbering.
Completion complete(const Numbering& numbering, const AlbumScan& scan);

// The missing positions in grid order, each with count 1.
QList<Counted> missingPositions(const Completion& completion);
// The positions held more than once in grid order, each with its spare copies (copies - 1).
QList<Counted> doublePositions(const Completion& completion);

// The mancolista as compact text: "1-3, 7, 10-12, X2-X5"; empty when nothing is missing.
QString missingText(const Numbering& numbering, const Completion& completion);
// The doppie as compact text with the spare copies: "5, 12 x2, X3" (5 is held twice, 12 three
// times); empty when there are no doubles.
QString doublesText(const Numbering& numbering, const Completion& completion);

} // namespace collection
