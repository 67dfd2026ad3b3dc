#pragma once

#include "core/export/ExportDocument.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The export in the three forms a collector can choose: the HTML table named .xls that the
// export has always written (export_document), and real workbooks that Excel and LibreOffice
// open as their own, an Office Open XML .xlsx and an OpenDocument .ods. The workbooks hold one
// sheet with the same 21 columns and a bold header row: the value as a number shown with two
// decimals when it is an amount, every other cell as text (a date of birth stays as it was
// typed), a text a spreadsheet would take for a formula with the text format besides, each
// column as wide as its longest text. Unlike the HTML table, a cell keeps its line breaks.
namespace workbook_export {

enum class Format
{
    ExcelHtml, // Zuzavizu_Dararuza.xls, byte for byte as export_document writes it
    Xlsx,
    Ods,
};

QString fileName(Format format); // "Zuzavizu_Dararuza.xls", ".xlsx", ".ods"
QString filePath(Format format); // the program folder followed by fileName()

// The format a file name asks for by its suffix, in any letter case; nothing for another one.
std::optional<Format> formatOf(const QString& path);

// The whole workbook file; nothing when it could not be made (`error` says why in Italian).
std::optional<QByteArray> xlsx(const export_document::Rows& rows, QString* error = nullptr);
std::optional<QByteArray> ods(const export_document::Rows& rows, QString* error = nullptr);

// Writes the export of `rows` in `format` to `path`, whole or not at all: a failure leaves any
// previous file as it was, and nothing is written through a link in the file's place.
bool writeFile(const QString& path, Format format, const export_document::Rows& rows, QString* error = nullptr);

} // namespace workbook_export
