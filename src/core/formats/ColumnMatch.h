#pragma once

#include "core/archive/CardRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Which field each column of an imported file feeds, found from the column's header. A
// header names a field by the spreadsheet export's column name ("Nome giocatore"), the
// editor's label ("Nazionalità:"), the field's stem ("Tipologia") or a usual English name
// ("Player", "Team", "Price"), letter case, accents, blanks and punctuation ignored. The
// choices a collector makes for an album are kept beside it for its next import.
namespace column_match {

// The field a column feeds, or nothing: the column is not imported.
using Choice = std::optional<card::Field>;
using Mapping = QList<Choice>;

// The fields a column can feed, in the order a collector picks from: the twenty boxes of
// the sheet as they stand on screen, the for-sale mark, then the three attachments (file
// name and description).
const std::array<card::Field, card::kFieldCount>& importable();

// The name of a field's column in the program's own files: the spreadsheet export's header
// ("Nome giocatore", ..., "In vendita") and "Allegato 1", "Descrizione allegato 1", ...
QString fieldName(card::Field field);

// A header reduced to what names it: letters and digits only, lower case, without accents
// ("Nazionalità:" and "NAZIONALITA" both give "nazionalita").
QString folded(const QString& header);

// The field a header names; nothing for a header that names none.
Choice fieldFor(const QString& header);

// The choices remembered for an album, by folded header.
using Remembered = QHash<QString, Choice>;

// Each column matched by its header: a remembered choice first, then the names above.
// Two columns may come out with the same field; the import reports that.
Mapping match(const QStringList& header, const Remembered& remembered = {});

// The side file of an album that keeps its choices: "<name>.colonne" beside "<name>.alb".
QString choicesPath(const QString& archivePath);

// The choices remembered for the album; none when it has no side file or it cannot be read.
Remembered loadChoices(const QString& archivePath);

// Remembers the choice made for each column of `header` (beside the album's other remembered
// choices), replacing the side file whole; false with the reason in `error` when it cannot be
// written (the old file stays as it was).
bool saveChoices(const QString& archivePath, const QStringList& header, const Mapping& mapping,
                 QString* error = nullptr);

// A column may feed a second field as well as its own ("Numero" gives the position and the
// code): `also` holds, for each column, the second field it feeds, nothing for most. It is
// chosen by hand only and remembered per album beside the first choices.
Mapping matchAlso(const QStringList& header, const Remembered& remembered);
Remembered loadAlsoChoices(const QString& archivePath);
// Remembers both choices of each column of `header`, as saveChoices does.
bool saveChoices(const QString& archivePath, const QStringList& header, const Mapping& mapping, const Mapping& also,
                 QString* error = nullptr);

// The album's fixed values: a text given once for a field, which every imported row, and every
// card of a sticker found in a packet or received in a swap, takes when nothing else gives that
// field ("Anno di uscita: 2026"). Kept in the same side file as the column choices.
using FixedValues = QHash<card::Field, QString>;

// The fixed values kept for the album; none when it has no side file or it cannot be read.
FixedValues loadFixedValues(const QString& archivePath);

// Keeps `values` as the album's fixed values (a blank value drops its field), the column choices
// staying as they are; false with the reason in `error` when the side file cannot be written.
bool saveFixedValues(const QString& archivePath, const FixedValues& values, QString* error = nullptr);

} // namespace column_match
