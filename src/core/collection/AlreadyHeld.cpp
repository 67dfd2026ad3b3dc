/*
 * Builds a set of held cards in one read-only pass over the archive, then checks an import plan's
 * rows against it. Each key is an album position joined by a tab to the trimmed, case-folded
 * player name. heldCards is read once and can serve alreadyHeld for any number of plans.
 * alreadyHeld can split a large plan into two halves that run at once, then puts half 0's finds
 * before half 1's.
 */
#include "core/collection/AlreadyHeld.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/collection/Numbering.h"
#include "core/system/Threads.h"
#include "core/text/Text.h"

#include <array>


namespace collection {

namespace {

// The tab keeps the position and the player apart in one key: position "X1" with player " Lautaro
// " gives "X1\tlautaro".
QString heldKey(const QString& position, const QString& player)
{
    return position + u'\t' + text::trimmed(player).toCaseFolded();
}

} // namespace

HeldCards heldCards(const QString& archivePath)
{
    HeldCards held;
    CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
    // Reused for every record: the two-argument positionKey fills it in place.
    QString key;
    archive.scan([&](int, const char* record) {
        positionKey(cp1252::fieldBytes(record, card::Periodo), key);
        // A card with no position never enters the set, so it can never match a row.
        if (!key.isEmpty())
            held.insert(heldKey(key, card::decodeRecordField(record, card::Denominazione)));
    });
    archive.close();
    return held;
}

std::vector<int> alreadyHeld(const cell_table::Table& table, const card_import::Plan& plan, const HeldCards& held)
{
    const int positionColumn = plan.source[card::Periodo];
    const int playerColumn = plan.source[card::Denominazione];
    // With no position column or an empty album nothing can match, so no threads are started.
    if (positionColumn < 0 || held.isEmpty())
        return {};
    // A large file is looked up in two halves at once, which then follow one another.
    std::array<std::vector<int>, 2> found;
    threads::inTwoHalves(0, qsizetype(plan.rows.size()), 20000, [&](qsizetype from, qsizetype to, int half) {
        for (qsizetype i = from; i < to; ++i) {
            const card_import::Outcome& outcome = plan.rows[size_t(i)];
            // Rows whose outcome has a negative card are passed over.
            if (outcome.card < 0)
                continue;
            const QString key = positionKey(table.cell(outcome.row, positionColumn));
            const QString player =
                playerColumn >= 0 ? table.cell(outcome.row, playerColumn).toString() : plan.fixed[card::Denominazione];
            if (!key.isEmpty() && held.contains(heldKey(key, player)))
                found[size_t(half)].push_back(outcome.row);
        }
    });
    // The second half's finds follow the first's; each half keeps its rows in the order it walked
    // them.
    found[0].insert(found[0].end(), found[1].begin(), found[1].end());
    return std::move(found[0]);
}

} // namespace collection
