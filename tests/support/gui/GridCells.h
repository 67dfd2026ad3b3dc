#pragma once

#include "gui/collection/AlbumGrid.h"

#include <QStringList>

// The collection grid as text: one line per section, "title [held / total (percent)] 1:1 3:2 5",
// each held cell with its copies.
inline QStringList cellsOf(const AlbumGrid* grid)
{
    QStringList out;
    for (const AlbumGrid::Section& s : grid->sections()) {
        QStringList cells;
        for (const AlbumGrid::Cell& c : s.cells)
            cells.append(c.copies ? QStringLiteral("%1:%2").arg(c.label).arg(c.copies) : c.label);
        out.append(s.title + QStringLiteral(" [") + s.completion + QStringLiteral("] ") + cells.join(u' '));
    }
    return out;
}
