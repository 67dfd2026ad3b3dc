#pragma once

#include "core/archive/CardRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Cards as comma-separated values for spreadsheets: the 21 columns of the spreadsheet export
// under the same headers, then the three attachments (file name and description), ';' as the
// separator, UTF-8 with a byte-order mark (what Italian spreadsheets open without questions).
namespace cardcsv {

struct Column
{
    card::Field field;
    QString header;
};

// The columns in file order.
const QList<Column>& columns();

// The header line with its byte-order mark, and the line of one card.
QString headerLine();
// A text a spreadsheet would read as a formula ("=1+1") is written after an apostrophe, which
// read() takes away again (spreadsheet_cells).
QString cardLine(const card::CardRecord& record);

// A finding about one cell of an imported file. `line` counts from 1; `column` is the header
// of the column, empty for a finding about a whole row or about the file.
struct Finding
{
    int line = 0;
    QString column;
    QString message;
};

// What an imported file gives: the cards to append, each as the editor would store it, and
// what was found on the way. Nothing may be appended while `errors` is not empty.
struct Import
{
    QString encoding;           // "UTF-8" or "Windows-1252" (or a marked UTF-16)
    QChar separator;            // ';' or ','
    QStringList unknownColumns; // headers that name no column: skipped
    QStringList missingColumns; // columns without a header in the file: left empty
    std::vector<card::CardRecord> cards;
    std::vector<int> cardLines; // the line each card begins on
    QList<Finding> errors;
    QList<Finding> warnings; // texts cut to their field's capacity or holding characters
                             // Windows-1252 cannot hold
};

// Reads a file of cards (separator ';' or ',' taken from the header line, UTF-8 or
// Windows-1252). Columns are matched by header, ignoring letter case and surrounding
// blanks. Every value passes the editor's rules: trimmed, cut to its field's capacity, the
// value normalised (an empty one becomes "0,00"; one that is not an amount is an error),
// the for-sale flag "Sì" or "No" (from "Sì", "Si", "No" in any case; empty is "No"; anything
// else is an error); a card without one of the editor's required fields is an error. Rows
// whose cells are all blank are skipped.
Import read(const QByteArray& bytes);

} // namespace cardcsv
