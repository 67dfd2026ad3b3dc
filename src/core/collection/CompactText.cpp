/*
 * Turns a list of counted positions into the compact text, walking the list once. Each entry
 * starts a run that grows while the next entry follows it. A run is written as "first-last", and a
 * lone entry as its key or its key with " x" and its count.
 */
#include "core/collection/CompactText.h"

#include "core/collection/Numbering.h"

#include <QStringList>

namespace collection {

QString compactText(const Numbering& numbering, const QList<Counted>& positions)
{
    // Position b continues a run that ends at position a.
    const auto follows = [&](const Counted& a, const Counted& b) {
        // Only single copies at neighbouring grid indexes can join, so "12 x2" always stands
        // alone.
        if (a.count != 1 || b.count != 1 || b.index != a.index + 1)
            return false;
        const Position& pa = numbering.at(a.index);
        const Position& pb = numbering.at(b.index);
        // A key without digits (number -1) never joins. "X2" then "X3" join, but "X2" then "Y3",
        // or "2A" then "3B", do not.
        return pa.number >= 0 && pb.number == pa.number + 1 && pa.prefix == pb.prefix && pa.suffix == pb.suffix;
    };
    QStringList parts;
    parts.reserve(positions.size());
    for (qsizetype i = 0; i < positions.size();) {
        qsizetype j = i;
        while (j + 1 < positions.size() && follows(positions[j], positions[j + 1]))
            ++j;
        const QString& first = numbering.at(positions[i].index).key;
        // When j passed i, at least two positions ran together. Grid indexes holding 7, 8 and 9
        // give "7-9".
        if (j > i)
            parts.append(first + u'-' + numbering.at(positions[j].index).key);
        else if (positions[i].count > 1)
            parts.append(first + QStringLiteral(" x") + QString::number(positions[i].count));
        else
            parts.append(first);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace collection
