#pragma once

#include "core/archive/CardRecord.h"
#include "core/formats/CellTable.h"
#include "core/formats/ColumnMatch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QHash>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Turns the rows of an imported file into cards as the editor stores them. Every import
// (the command line's, the import window's) goes through here, so a row comes in the same
// way whichever way it came.
namespace card_import {

// A finding about one cell of an imported file. `line` counts from 1; `column` is the
// header of the file's column (or the field's name when the file has no column for it),
// empty for a finding about a whole row.
struct Finding
{
    int line = 0;
    QString column;
    QString message;
};

// What became of one row of the file.
struct Outcome
{
    int line = 0;
    int row = 0;   // the row's index in cell_table::Table::rows
    int card = -1; // the row's place among the plan's cards; -1 for a row in error
};

// What the album's checklist says of each position: the fields of its entry, by position key.
using Fill = QHash<QString, card::CardRecord>;

// What an import of a table will do. The cards themselves are made from the table when they
// are wanted (cardOf, cards): a hundred thousand rows are checked without a hundred thousand
// records being built.
struct Plan
{
    std::vector<Outcome> rows; // every row below the header, in file order
    int cardCount = 0;         // the rows without errors, each of which becomes a card
    QList<Finding> errors;
    QList<Finding> warnings;    // texts cut to their field's capacity or holding letters the
                                // archive cannot hold, with the text as it is stored
    QStringList unknownColumns; // headers of the columns not imported
    QStringList missingFields;  // fields no column feeds, by their names (column_match::fieldName)
    // The columns themselves are in error (a required field without a column, a field fed by
    // two columns): no row is read, nothing can be imported.
    bool columnsInError = false;
    int rowsInError = 0;
    int leftOut = 0; // rows without errors left out at the collector's choice (leaveOut)

    // The column of the table that feeds each field; -1 for a field no column feeds. Two fields
    // may take one column (the sticker's number is its position and its code).
    std::array<int, card::kFieldCount> source{};
    // The text of a field no column feeds, the same for every row (the album's fixed values).
    std::array<QString, card::kFieldCount> fixed{};
    // A field no column feeds takes the checklist's text for the row's position first.
    std::shared_ptr<const Fill> fill;
    // The fields the checklist gives some position; none when no column gives the position.
    std::array<bool, card::kFieldCount> filled{};
    bool csv = false;           // the table is a CSV file, whose cells may carry the export's apostrophe
    bool truthAsNumber = false; // a for-sale cell of 1 or 0 is a truth value (cell_table::Table)
};

// The cards of `table` with each column feeding the field `mapping` gives it (a mapping
// shorter than the header leaves the other columns out). Every value passes the editor's
// rules: trimmed, letters the archive cannot hold turned into their nearest, cut to its
// field's capacity, the value as an amount (an empty one is "0,00"; "12.50" and "1.234,50"
// are read as a spreadsheet wrote them; one that is not an amount is an error), the for-sale
// mark "Sì" or "No" (from "Sì", "Si", "No" in any case, a spreadsheet's truth value; empty is
// "No"; anything else is an error); a row without one of the editor's required fields, or
// with text right of the header's last column, is an error. A CSV cell that the export wrote
// after an apostrophe (a text a spreadsheet would take for a formula) loses the apostrophe.
// A field no column feeds takes the text `fill` gives the row's position, else its fixed value
// from `fixed`, when it has one; "Codice figurina"
// without a column and without a fixed value takes the column of "Posizione in album" (a
// sticker's number is its code). Lines passed over above the header are said among the warnings.
// A column may feed a second field as well (`also`, column_match::matchAlso); a field fed by two
// columns either way is an error of the columns.
Plan build(const cell_table::Table& table, const column_match::Mapping& mapping,
           const column_match::FixedValues& fixed = {}, std::shared_ptr<const Fill> fill = {},
           const column_match::Mapping& also = {});

class EarlyCheck;

// The same, taking the rows `early` checked while the table was read when it checked this
// table with the same columns and values; the others are checked here.
Plan build(const cell_table::Table& table, const column_match::Mapping& mapping,
           const column_match::FixedValues& fixed, std::shared_ptr<const Fill> fill,
           const column_match::Mapping& also, const EarlyCheck* early);

// The rows of a file checked while the file is still being read. Given the reading's watch
// (attach), it checks each batch of rows on the reading's building thread as soon as the
// batch is final, so that a large file is all but planned when its last row is read: the
// reading waits on the parsing of the file, and the building thread has the time. build()
// then takes the rows checked.
class EarlyCheck
{
public:
    // The columns and values the rows are checked with, as build() takes them.
    struct Setup
    {
        column_match::Mapping mapping;
        column_match::FixedValues fixed;
        std::shared_ptr<const Fill> fill;
        column_match::Mapping also;
        bool operator==(const Setup& other) const;
    };
    // `setup` gives them from the table's header, once, on the building thread, when the
    // first rows below the header are read.
    explicit EarlyCheck(std::function<Setup(const cell_table::Table& table)> setup);
    ~EarlyCheck();
    EarlyCheck(const EarlyCheck&) = delete;
    EarlyCheck& operator=(const EarlyCheck&) = delete;

    // The watch's onRows follows the table with this check, which must outlive the reading.
    void attach(cell_table::Watch& watch);
    // Checks the rows of `table` read since the last call.
    void follow(const cell_table::Table& table);
    // The rows checked so far.
    int checkedRows() const;

private:
    friend Plan build(const cell_table::Table&, const column_match::Mapping&, const column_match::FixedValues&,
                      std::shared_ptr<const Fill>, const column_match::Mapping&, const EarlyCheck*);
    struct Checked;
    std::function<Setup(const cell_table::Table&)> m_setup;
    std::unique_ptr<Checked> m_checked;
};

// Leaves the rows `rows` (indexes of plan.rows) out of the import: those without errors become
// no card, and the others' cards are numbered again.
void leaveOut(Plan& plan, const std::vector<int>& rows);

// The card of a row without errors (outcome.card >= 0) as it will be stored.
card::CardRecord cardOf(const cell_table::Table& table, const Plan& plan, const Outcome& outcome);
// Every card of the plan, in file order.
std::vector<card::CardRecord> cards(const cell_table::Table& table, const Plan& plan);

// The amount of a value cell as the value box stores it ("12,50"); "0,00" for a blank one;
// nothing when the text is not an amount.
std::optional<QString> amount(const QString& text);

// A whole file made ready for an import with every column matched by its header alone: the
// table's kind and (for a CSV file) its encoding and separator, and the plan. A file that
// cannot be read is one error (at the line of a CSV file where it lies, else 0) and no card.
struct FileImport
{
    cell_table::FileKind kind = cell_table::FileKind::Unknown; // Unknown when the file could not be read
    QString encoding; // of a CSV file
    QChar separator;  // of a CSV file
    Plan plan;
    std::vector<card::CardRecord> cards; // the plan's cards
};
FileImport importFile(const QByteArray& bytes, const column_match::FixedValues& fixed = {},
                      std::shared_ptr<const Fill> fill = {});
// The same for the file at `path`, read as the import window reads it: only a regular file,
// opened without waiting, and none larger than import_file::kMaxFileSize.
FileImport importPath(const QString& path, const column_match::FixedValues& fixed = {},
                      std::shared_ptr<const Fill> fill = {});

// An import of more cards than this asks first: a file that repeats one row a million times is
// more likely a slip than a collection, and would grow the album by gigabytes.
constexpr int kAskAbove = 100000;
// The question before such an import, with what it would add to the album.
QString largeImportQuestion(qint64 cards);
// Whether the disk of the album at `archivePath` has room for `cards` more cards; false with
// the reason in Italian when it plainly has not (a disk that cannot tell counts as having room).
bool roomFor(const QString& archivePath, qint64 cards, QString* reason);

// "riga 3, colonna "Squadra": campo obbligatorio vuoto"
QString findingText(const Finding& finding);

} // namespace card_import
