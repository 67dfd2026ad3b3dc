#pragma once

#include "core/archive/CardRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// Cards as comma-separated values for spreadsheets: the 21 columns of the spreadsheet export
// under the same headers, then the three attachments (file name and description), ';' as the
// separator, UTF-8 with a byte-order mark (what Italian spreadsheets open without questions).
// Such a file comes back in through card_import::importFile, like any other spreadsheet.
namespace card_csv {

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
// the import takes away again (spreadsheet_cells).
QString cardLine(const card::CardRecord& record);

} // namespace card_csv
