#pragma once

#include "core/formats/CardImport.h"

#include <vector>

// The line of the file each card of an import plan comes from, in file order.
inline std::vector<int> cardLines(const card_import::Plan& plan)
{
    std::vector<int> lines;
    for (const card_import::Outcome& outcome : plan.rows) {
        if (outcome.card >= 0)
            lines.push_back(outcome.line);
    }
    return lines;
}
