#pragma once

#include "core/formats/CellTable.h"

#include <QByteArray>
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

// An Excel 97-2003 workbook (.xls), read with FreeXL: the first sheet, its texts, numbers,
// dates and times as the cell's format shows them, truth values as 1 and 0 (FreeXL tells
// them from no number); an encrypted or damaged file is refused with its reason.
bool readXls(const QByteArray& bytes, cell_table::Table& table, cell_table::Watch* watch, QString* error);

// The table of an HTML document that Excel opens as a worksheet, as the program's own export
// is written (and other programs' "xls" files that are HTML): the rows and cells of its first
// <table>, the characters after the charset its <meta> names (Windows-1252 when none).
bool readExcelHtml(const QByteArray& bytes, cell_table::Table& table, cell_table::Watch* watch, QString* error);

// Whether `bytes` are such a document: HTML that names Excel's namespace in its first kilobytes.
bool isExcelHtml(const QByteArray& bytes);

// What the readers say at the end of a sheet read as XML: the reading cancelled, or a table
// too large; true, with the watch's bar at its end, when there is neither.
bool sheetRead(cell_table::TableBuilder& builder, QString* error);

} // namespace workbooks
