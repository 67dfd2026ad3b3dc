#pragma once

#include "core/formats/CellTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Comma-separated values as RFC 4180 has them, with the separator of the caller's choice:
// a cell holding the separator, a double quote or a line break is enclosed in double quotes,
// a double quote inside doubled; records end with CR LF.
namespace csv {

// One record with its line end.
QString line(const QStringList& cells, QChar separator);

// The text of a file: UTF-8 or UTF-16 when a byte-order mark says so, UTF-8 when the bytes
// are valid UTF-8, Windows-1252 otherwise. `encoding` receives the name of the one used.
// Gives nothing for a file marked as UTF-8 or UTF-16 whose bytes do not follow the mark.
std::optional<QString> decode(const QByteArray& bytes, QString* encoding = nullptr);

// The separator of a file, read off its first line that holds one of them (outside quotes),
// among the first 20: the semicolon when that line holds one, otherwise the tab, otherwise the
// comma; the semicolon when no line holds any (a title above the header holds none).
QChar detectSeparator(QStringView text);

struct ParseError
{
    int line = 0;
    QString message;
};

// Splits a text into records and gives each to `builder` as a row, stopping early when the
// builder takes no more. A line end is CR LF, LF or CR; inside quotes every character is part
// of the cell, line ends included. A quote that is not at the start of a cell, or text after a
// closing quote, is taken as it stands. A quoted cell that never closes is an error naming
// the line it began on. An empty text has no records. True when the text was split to its end
// or the builder stopped taking rows; false with the error in `error` otherwise.
bool parse(QStringView text, QChar separator, cell_table::TableBuilder& builder, ParseError* error = nullptr);

} // namespace csv
