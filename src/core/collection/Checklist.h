#pragma once

#include "core/archive/CardRecord.h"
#include "core/collection/CompactText.h"
#include "core/collection/Numbering.h"
#include "core/formats/CardImport.h"
#include "core/formats/CellTable.h"
#include "core/formats/ColumnMatch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The album's checklist ("elenco"): what each position of the album is (player, team,
// nationality, role, any other field), brought in once from a spreadsheet. It fills the cards
// of the stickers found in packets, names the positions in the lists and groups the grid by
// team. Kept beside the album as "<name>.elenco", UTF-8.
namespace collection {

// One position of the checklist and the fields it gives; the fields it does not give are empty.
struct ChecklistEntry
{
    QString key;             // positionKey: "X1"
    card::CardRecord values; // the position's own field is left empty
};

class Checklist
{
public:
    // The fields the checklist gives, in the order of its columns (the position's not among them).
    QList<card::Field> fields;

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    const QList<ChecklistEntry>& entries() const { return m_entries; }
    // The entry of a position (positionKey), nullptr when the checklist lacks it.
    const ChecklistEntry* find(const QString& key) const
    {
        const int i = m_index.value(key, -1);
        return i < 0 ? nullptr : &m_entries[i];
    }
    // Adds an entry; false (nothing added) when its key is empty or already listed.
    bool add(ChecklistEntry entry);

    // The teams named, in the order the checklist first names them.
    QStringList teams() const;
    // "101 Lautaro" for a listed position with a player, the key alone otherwise.
    QString named(const QString& key) const;

private:
    QList<ChecklistEntry> m_entries;
    QHash<QString, int> m_index;
};

// The most positions a checklist holds: as many as a numbering.
constexpr int kMaxChecklistEntries = kMaxPositions;

// A checklist made of imported rows, each a card whose `positionField` says its position.
struct ChecklistReading
{
    Checklist checklist;
    QStringList repeated;   // positions named more than once (the first row of each kept), as keys
    int withoutPosition = 0; // rows with no position, passed over
    bool cut = false;        // more than kMaxChecklistEntries positions: the rest passed over
};
ChecklistReading checklistOf(const std::vector<card::CardRecord>& rows, card::Field positionField,
                             const QList<card::Field>& fields);
// The same from the rows of an imported table, each column giving the field `mapping` gives it:
// the position is the column of "Posizione in album" (else "Codice figurina"). Nothing when no
// column gives either, with the reason in `error`.
std::optional<ChecklistReading> checklistOf(const cell_table::Table& table, const column_match::Mapping& mapping,
                                            QString* error = nullptr);

// The checklist as an import's fill (card_import::Fill): each position's fields; none for an
// empty checklist.
std::shared_ptr<const card_import::Fill> fillOf(const Checklist& checklist);

// The numbering line proposed from the checklist's positions ("1-640, X1-X20"); empty when they
// do not make a numbering.
QString numberingOf(const Checklist& checklist);

// The positions grouped by team in the checklist's order of teams, each named with its player
// and its count: "Inter: 101 Lautaro, 104 Barella x2" one team per line; the positions the
// checklist gives no team follow on a line "Altre: 7, 8". `positions` are in grid order.
QString groupedText(const Numbering& numbering, const Checklist& checklist, const QList<Counted>& positions);

// A group of the grid shown by team: the positions of the numbering (their indexes) whose
// checklist entry names the team, in the checklist's order.
struct TeamSection
{
    QString team; // "Altre" closes the list: the positions the checklist gives no team
    QList<int> positions;
};
// One section per team in the checklist's order of teams; the positions of the numbering the
// checklist gives no team follow in grid order, in a section "Altre"; none for an empty numbering.
QList<TeamSection> teamSections(const Numbering& numbering, const Checklist& checklist);

// The side file: "<name>.elenco" beside "<name>.alb". A header line of the fields' column names
// as the export writes them, the position first, then one line per position; tab-separated.
inline const QString kChecklistSuffix = QStringLiteral(".elenco");
QString checklistFilePath(const QString& archivePath);

// Reads the album's checklist without blocking on anything that is not a regular file.
NumberingRead readChecklistFile(const QString& archivePath, Checklist& checklist, QString* error = nullptr);
// Writes it whole (never through a link; the old file whole on failure, `error` saying why in
// Italian); an empty checklist deletes the file.
bool writeChecklistFile(const QString& archivePath, const Checklist& checklist, QString* error = nullptr);

} // namespace collection
