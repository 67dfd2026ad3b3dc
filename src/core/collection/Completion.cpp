/*
 * Measures an album against its numbering. complete() looks up each holding of a scan by key and
 * records its copy count and holding index at that position. It also counts each matched holding
 * toward its section and the overall progress, and sets aside holdings the numbering lacks. The
 * missing and double lists come from the copy counts alone and are written through compactText.
 */
#include "core/collection/Completion.h"

#include <cmath>

namespace collection {

QString percentText(const Progress& progress)
{
    // A numbering with no positions skips both branches and reads "0,0 %".
    if (progress.total > 0 && progress.held == progress.total)
        return QStringLiteral("100 %");
    // Tenths rounded to the nearest (182 of 660 is 27,6 %), but never up to 100 %: an
    // incomplete album never reads as complete.
    qint64 tenths =
        progress.total > 0 ? (qint64(progress.held) * 2000 + progress.total) / (2 * qint64(progress.total)) : 0;
    // Adding total before dividing by twice the total rounds halves up. Held just short of total
    // can still reach 1000: 1999 of 2000 gives 4000000 / 4000 = 1000, which is capped to 999,
    // "99,9 %".
    if (tenths >= 1000)
        tenths = 999;
    return QStringLiteral("%1,%2 %").arg(tenths / 10).arg(tenths % 10);
}

int Completion::spareCount() const
{
    int spare = 0;
    for (int c : copies)
        spare += c > 1 ? c - 1 : 0;
    return spare;
}

Completion complete(const Numbering& numbering, const AlbumScan& scan)
{
    Completion c;
    // Every position starts missing, with 0 copies and holding -1, until a matched holding fills
    // its slot.
    c.copies.fill(0, numbering.size());
    c.holding.fill(-1, numbering.size());
    c.sections.resize(numbering.sections().size());
    for (int i = 0; i < numbering.sections().size(); ++i)
        c.sections[i].total = numbering.sections()[i].count;
    c.overall.total = numbering.size();
    for (int h = 0; h < scan.holdings.size(); ++h) {
        const Holding& holding = scan.holdings[h];
        const int i = numbering.indexOf(holding.key);
        // A key the numbering lacks counts toward outside only, never toward a section or the
        // overall progress.
        if (i < 0) {
            c.outside.append(h);
            c.outsideCards += int(holding.records.size());
            continue;
        }
        // The record count is the copy count, so a holding with three records gives spareCount
        // two.
        c.copies[i] = int(holding.records.size());
        c.holding[i] = h;
        ++c.sections[numbering.at(i).section].held;
        ++c.overall.held;
    }
    return c;
}

QList<Counted> missingPositions(const Completion& completion)
{
    QList<Counted> out;
    for (int i = 0; i < completion.copies.size(); ++i) {
        if (completion.copies[i] == 0)
            out.append({i, 1});
    }
    return out;
}

QList<Counted> doublePositions(const Completion& completion)
{
    QList<Counted> out;
    for (int i = 0; i < completion.copies.size(); ++i) {
        if (completion.copies[i] > 1)
            out.append({i, completion.copies[i] - 1});
    }
    return out;
}

QString missingText(const Numbering& numbering, const Completion& completion)
{
    return compactText(numbering, missingPositions(completion));
}

QString doublesText(const Numbering& numbering, const Completion& completion)
{
    return compactText(numbering, doublePositions(completion));
}

} // namespace collection
