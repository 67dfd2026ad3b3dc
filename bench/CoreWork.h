#pragma once

// The archive-wide work of the lists without a window, one call each: what the core
// benchmarks time, and what the benchmarks of a window time beside the window that shows it.
#include "core/lists/CardSearch.h"
#include "core/lists/SummaryLine.h"

#include <QString>

#include <array>

namespace core_work {

// The three criteria that bench/compare.sh gives sqlite3 as LIKE '%..%', in the boxes of the
// search window: name "ma", team "in", year "19".
inline const std::array<QString, card_search::kCriteriaCount>& threeCriteria()
{
    static const std::array<QString, card_search::kCriteriaCount> typed = {
        QStringLiteral("ma"),
        QStringLiteral("in"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("19"),
        QString(),
        QString(),
        QString(),
        QString(),
    };
    return typed;
}

// The lines of the cards `criteria` find, sorted when `sorted` (as the search window lists
// them).
inline summary::LineList search(const QString& archivePath, const card_search::Criteria& criteria, bool sorted)
{
    summary::LineList lines;
    card_search::collectLines(
        archivePath, [&](const char* record) { return criteria.matches(record); }, lines);
    if (sorted)
        lines.sort();
    return lines;
}

// Every card's line, sorted: what a search with every box blank lists.
inline summary::LineList fullSortedList(const QString& archivePath)
{
    summary::LineList lines;
    card_search::collectLines(
        archivePath, [](const char*) { return true; }, lines);
    lines.sort();
    return lines;
}

// The lines of the cards for sale, sorted: what the for-sale window lists.
inline summary::LineList forSaleSortedList(const QString& archivePath)
{
    summary::LineList lines;
    card_search::collectLines(archivePath, card_search::listedForSale, lines);
    lines.sort();
    return lines;
}

} // namespace core_work
