#pragma once

#include <QList>
#include <QString>

// The compact form in which positions are listed and shared: "1-3, 7, 10-12, X2-X5" for
// positions, "5, 12 x2, X3" where a position comes with a count.
namespace collection {

class Numbering;

// A position of a numbering (its index) with a count: the spare copies of a double, the
// copies a swap moves.
struct Counted
{
    int index = 0;
    int count = 1;
    bool operator==(const Counted&) const = default;
};

// Writes the positions, in the order given (grid order: ascending indexes), separated by ", ".
// A position with count 1 is written alone, or joined with the next ones into "a-b" when they
// follow each other in the grid with consecutive numbers and the same letters; a count above 1
// is written after its position, "12 x2", and never joined.
QString compactText(const Numbering& numbering, const QList<Counted>& positions);

} // namespace collection
