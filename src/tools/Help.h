#pragma once

#include "tools/Command.h"

// The help texts of albumero-tool: the general help, each command's help and usage line.
namespace tool {

// The options every command takes (--json, --folder, --help).
QList<QCommandLineOption> commonOptions();
QString generalHelp();
QString usageLine(const Command& c);
QString commandHelp(const Command& c);

} // namespace tool
