#pragma once

#include "core/formats/CellTable.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the cells of a file a collector brings in: a CSV file (separator ';', ',' or a tab,
// found from the header line; UTF-8 with or without a byte-order mark, UTF-16 with one, or
// Windows-1252), the first sheet of an .xlsx workbook, of an Excel 97-2003 .xls workbook or
// the first table of an .ods spreadsheet, or the table of an HTML document made for Excel
// (the program's own export). The kind is told by the content, not by the name. Nothing here
// starts another program.
namespace import_file {

// The largest file read at all: a spreadsheet of a collection is a few megabytes.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// Why a file cannot be read: the line of a CSV file where the fault lies (0 when it
// concerns the whole file) and the reason, in Italian.
struct Failure
{
    int line = 0;
    QString reason;
};

// The table of the file at `path`. Only a regular file is opened (a FIFO or a device would
// keep the caller waiting). With a `watch`, another thread can follow the reading, have the
// first rows as soon as they are read, and stop it (the file then gives no table).
std::optional<cell_table::Table> read(const QString& path, Failure* failure, cell_table::Watch* watch = nullptr);

// The same from the bytes of a file.
std::optional<cell_table::Table> fromBytes(const QByteArray& bytes, Failure* failure, cell_table::Watch* watch = nullptr);

// The message that refuses a file, naming it: Il file "nome" non si può importare: motivo.
QString refusal(const QString& path, const Failure& failure);

} // namespace import_file
