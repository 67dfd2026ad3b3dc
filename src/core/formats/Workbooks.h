#pragma once

#include "core/formats/CellTable.h"

#include <QString>

class ZipContainer;

// The first worksheet of an office file, read with expat from the parts of its ZIP container
// as they unpack. Each gives false with the reason in `error` when the file is damaged, holds
// no worksheet or is too large to import.
namespace workbooks {

// An Office Open XML workbook (.xlsx): the first sheet of the workbook, its shared and
// inline strings, numbers, dates and times as the cell's number format shows them, truth
// values and the cached results of formulas.
bool readXlsx(const ZipContainer& zip, cell_table::Table& table, cell_table::Watch* watch, QString* error);

// An OpenDocument spreadsheet (.ods): the first table, its cells by their value type,
// repeated columns and rows taken as many times as they stand without spelling out the
// blank ones, and paragraphs, spaces, tabs and line breaks of the cell text.
bool readOds(const ZipContainer& zip, cell_table::Table& table, cell_table::Watch* watch, QString* error);

// What both readers say at the end of a sheet read as XML: the reading cancelled, or a table
// too large; true, with the watch's bar at its end, when there is neither.
bool sheetRead(cell_table::TableBuilder& builder, QString* error);

} // namespace workbooks
