/*
 * Builds the CSV text of cards from one column table, built once on first use: the export's
 * columns under its headers, then each attachment's file name and description. The header line and
 * every card line walk that same table, so each cell sits under its header; cells pass through
 * spreadsheet_cells::toCsv and are joined with ';'.
 */
#include "core/formats/CardCsv.h"

#include "core/export/ExportDocument.h"
#include "core/export/SpreadsheetCells.h"
#include "core/formats/ColumnMatch.h"
#include "core/formats/CsvText.h"

namespace card_csv {

namespace {

constexpr QChar kSeparator = u';';

} // namespace

const QList<Column>& columns()
{
    static const QList<Column> table = [] {
        QList<Column> t;
        for (int c = 0; c < export_document::kColumnCount; ++c)
            t.append({export_document::columns()[c].field, export_document::header(c)});
        for (card::Field f : {card::File01, card::Desc01, card::File02, card::Desc02, card::File03, card::Desc03})
            t.append({f, column_match::fieldName(f)});
        return t;
    }();
    return table;
}

QString headerLine()
{
    QStringList headers;
    for (const Column& c : columns())
        headers.append(c.header);
    // Only the header line carries the byte-order mark, so the mark is written once, at the start
    // of the file, when the header line comes first.
    return QChar(0xFEFF) + csv::line(headers, kSeparator);
}

QString cardLine(const card::CardRecord& record)
{
    QStringList cells;
    for (const Column& c : columns())
        cells.append(spreadsheet_cells::toCsv(record[c.field]));
    return csv::line(cells, kSeparator);
}

} // namespace card_csv
