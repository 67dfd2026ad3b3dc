#pragma once

#include "tools/Command.h"

#include "core/collection/Numbering.h"

#include <optional>

// What `doubles` and `missing` share: the field that holds a card's place in the album
// (--field), the album's numbering from its file, and a place of it in JSON.
namespace tool {

QCommandLineOption fieldOption();
QString numberingHelp();

// The field named by --field, `fallback` without the option.
card::Field numberField(const Context& c, card::Field fallback);
// The album's numbering from its numbering file ("<album>.numeri"), nothing when it has none.
// A file that cannot be read, or whose line is refused, ends the command.
std::optional<collection::Numbering> storedNumbering(const Context& c);
// A position in JSON: a plain number as a number, any other position as its text.
QJsonValue positionJson(const collection::Position& p);

} // namespace tool
