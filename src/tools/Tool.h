#pragma once

#include <QStringList>
#include <QTextStream>

// The command-line companion `albumero-tool COMMAND ARCHIVE [options]`: statistics, the
// codes held twice, the numbers still missing, CSV export and import, and the search of the
// search window, on an archive given by path or by name in the program folder.
namespace tool {

enum ExitStatus : int
{
    Done = 0,
    BadArchiveOrFile = 1, // an archive or a file that cannot be read or written, or a bad row
    UsageError = 2,       // the command line itself is wrong
};

// Runs one command. `arguments` are the program's arguments, its own name first. Results go
// to `out` (text in Italian, or one JSON document with --json), messages and questions to
// `err`; the answer to a question is read from `in` (standard input when none is given).
// Control characters of what is printed are shown escaped (printable).
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream* in = nullptr);

// `text` with its control characters (but line breaks and tabs) and the characters that turn the
// text's direction written as escapes ("\\x1b", "\\u202e"), so that printing it cannot drive
// the terminal.
QString printable(const QString& text);

} // namespace tool
