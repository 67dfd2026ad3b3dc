#pragma once

#include "core/formats/CardImport.h"
#include "core/formats/CellTable.h"

#include <QSet>
#include <QString>
#include <vector>

// Rows of a spreadsheet that the album holds already: a collector who imports the list of the
// stickers found again, or a list already imported, would get every one of them twice.
namespace collection {

// The cards an album holds, by position (its key: "x 01" is X1) and player (letter case and
// blanks around ignored), read once for any number of plans.
using HeldCards = QSet<QString>;
// ArchiveError when the album cannot be read.
HeldCards heldCards(const QString& archivePath);

// The rows of the plan without errors (indexes of plan.rows) whose card the album holds
// already: the same position and the same player. Rows without a position never count.
std::vector<int> alreadyHeld(const cell_table::Table& table, const card_import::Plan& plan, const HeldCards& held);

} // namespace collection
