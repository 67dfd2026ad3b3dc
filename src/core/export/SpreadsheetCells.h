#pragma once

#include <QString>

// Cells that a spreadsheet would take for a formula. A card named "=1+1" or with the code
// =HYPERLINK("...";"x") becomes a live formula when an export is opened in a spreadsheet
// program; such cells are written so that it keeps them as text.
namespace spreadsheet_cells {

// True when the trimmed text begins with "=", "+", "-" or "@" and is not an amount
// ("-5,00" stays a number).
bool readAsFormula(const QString& text);

// The CSV form of a cell text: a leading apostrophe, which spreadsheets take as "this is
// text", before a text read as a formula. A text that already begins with apostrophes before
// such a text gets one more, so that fromCsv() gives every text back exactly.
QString toCsv(const QString& text);

// The text of a CSV cell written by toCsv(): one leading apostrophe removed where toCsv()
// put it. Every other cell is given back unchanged.
QString fromCsv(const QString& cell);

} // namespace spreadsheet_cells
