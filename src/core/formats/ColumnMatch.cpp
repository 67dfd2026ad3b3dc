/*
 * Matches the headers of an imported file's columns to card fields and keeps an album's choices in
 * a side file. Each header is reduced by folded() to a key, which is looked up first among the
 * album's remembered choices and then in a table of known names built once. The side file holds
 * three kinds of lines: column choices, second fields and fixed values. Every save reloads the
 * whole file, changes its own part and rewrites it, so choices for columns absent from the current
 * header survive, and so do the other two parts.
 */
#include "core/formats/ColumnMatch.h"

#include "core/archive/ArchiveFolder.h"
#include "core/export/ExportDocument.h"
#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace column_match {

namespace {

// The names a header may give each field, beside its export name, the editor's label and its
// stem: the editor's own words for it and the usual English ones.
struct Names
{
    card::Field field;
    const char* label; // the editor's label, UTF-8
    // Other spellings for the field; they are folded before lookup, so case, accents and
    // punctuation need not match.
    std::initializer_list<const char*> other;
};

// Only the first name to claim a folded key keeps it: "N." and "N°" both fold to "n", and "#"
// stays "#" because it has no letters.
const Names kNames[] = {
    {card::Denominazione, "Nome giocatore:", {"Nome", "Giocatore", "Name", "Player", "Player name"}},
    {card::Tipologia, "Squadra:", {"Team", "Club", "Team name"}},
    {card::Paese, "Nazionalit\u00E0:", {"Nazione", "Paese", "Country", "Nationality", "Nation"}},
    {card::Serie, "Data di nascita:", {"Nascita", "Date of birth", "Birth date", "Birthdate", "Born"}},
    {card::Fronte, "Descrizione figurina:", {"Descrizione", "Description", "Card description"}},
    {card::Anno, "Anno di uscita:", {"Anno", "Year", "Year of issue", "Season"}},
    {card::Valore, "Valore economico: \u20AC", {"Valore", "Prezzo", "Value", "Price", "Estimated value"}},
    {card::Dimensioni, "Dimensioni:", {"Size", "Dimensions"}},
    {card::Carta, "Valutazione personale:", {"Valutazione", "Rating", "Personal rating"}},
    {card::Rarita, "Rarit\u00E0:", {"Rarity"}},
    {card::Disegnatore, "Numero di maglia:", {"Maglia", "Shirt number", "Jersey", "Jersey number"}},
    {card::Sicurezza, "Ruolo in campo:", {"Ruolo", "Role", "Playing role"}},
    {card::Catalogo, "Codice figurina:", {"Codice", "Code", "Card code"}},
    // A sticker collector's list numbers its stickers: the number is the place in the album.
    {card::Periodo,
     "Posizione in album:",
     {"Posizione", "Album position", "Position in album", "Numero", "N.", "N\u00B0", "Nr", "No.", "No", "#",
      "Figurina", "Number", "Sticker", "Card number"}},
    {card::Retro, "Descrizione retro:", {"Retro", "Back", "Back description"}},
    {card::Provenienza, "Provenienza:", {"Provenance", "Source", "Origin"}},
    {card::Data, "Data acquisizione:", {"Date acquired", "Acquisition date", "Purchase date", "Acquired"}},
    {card::Stato, "Stato di conservazione:", {"Stato", "Condizione", "Condition", "Grade"}},
    {card::Luogo, "Luogo di conservazione:", {"Luogo", "Location", "Storage", "Storage place"}},
    {card::Note, "Note:", {"Notes", "Comments", "Remarks"}},
    {card::InVendita, "In vendita", {"Vendita", "For sale", "Sale", "On sale"}},
};

const QHash<QString, card::Field>& namesByKey()
{
    // Built once, on the first call; later calls share the same table.
    static const QHash<QString, card::Field> table = [] {
        QHash<QString, card::Field> t;
        const auto add = [&t](const QString& name, card::Field f) {
            const QString key = folded(name);
            // Empty keys are never stored, and an existing key is never replaced, so the order of
            // the loops below sets priority.
            if (!key.isEmpty() && !t.contains(key))
                t.insert(key, f);
        };
        // The program's own names first: they win over any other spelling.
        for (card::Field f : importable())
            add(fieldName(f), f);
        // Stems come second: after export names, before the editor's labels and the English names.
        for (card::Field f : importable())
            add(QString::fromLatin1(card::info(f).stem), f);
        for (const Names& n : kNames) {
            add(QString::fromUtf8(n.label), n.field);
            for (const char* o : n.other)
                add(QString::fromUtf8(o), n.field);
        }
        return t;
    }();
    return table;
}

QString stemOf(card::Field f)
{
    return QString::fromLatin1(card::info(f).stem);
}

// The side file is a few lines of "folded header<TAB>stem", "-" for a column not imported.
constexpr qint64 kMaxChoicesFile = 1024 * 1024;
// Marks a column remembered as not imported, which differs from a header with no remembered choice
// at all.
const QString kNotImported = QStringLiteral("-");

} // namespace

const std::array<card::Field, card::kFieldCount>& importable()
{
    // Screen order first, then the for-sale mark and the attachment pairs, written from the start
    // of the array.
    static const std::array<card::Field, card::kFieldCount> order = [] {
        std::array<card::Field, card::kFieldCount> o{};
        int i = 0;
        for (card::Field f : card::screenOrder())
            o[i++] = f;
        for (card::Field f :
             {card::InVendita, card::File01, card::Desc01, card::File02, card::Desc02, card::File03, card::Desc03})
            o[i++] = f;
        return o;
    }();
    return order;
}

QString fieldName(card::Field field)
{
    // An export column's header wins over the names below.
    for (const export_document::Column& c : export_document::columns()) {
        if (c.field == field)
            return QString::fromUtf8(c.header);
    }
    switch (field) {
    case card::File01:
    case card::File02:
    case card::File03:
        // The number is the offset from File01: File02 gives "Allegato 2" when the enum values run
        // on one after another.
        return QStringLiteral("Allegato %1").arg(field - card::File01 + 1);
    case card::Desc01:
    case card::Desc02:
    case card::Desc03:
        return QStringLiteral("Descrizione allegato %1").arg(field - card::Desc01 + 1);
    default:
        return stemOf(field);
    }
}

QString folded(const QString& header)
{
    // Form D splits "à" into "a" and a combining accent; the accent is not a letter, so the loop
    // drops it.
    const QString decomposed = header.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.isLetterOrNumber())
            key += c.toCaseFolded();
    }
    // A header of signs only ("#") is its own key, its blanks dropped.
    if (key.isEmpty()) {
        for (QChar c : header) {
            if (!c.isSpace())
                key += c;
        }
    }
    return key;
}

Choice fieldFor(const QString& header)
{
    const auto it = namesByKey().constFind(folded(header));
    if (it == namesByKey().constEnd())
        return std::nullopt;
    return *it;
}

Mapping match(const QStringList& header, const Remembered& remembered)
{
    Mapping mapping;
    mapping.reserve(header.size());
    for (const QString& h : header) {
        // A remembered "not imported" is found here too and kept, so the names cannot bring back a
        // column the collector turned off.
        const auto it = remembered.constFind(folded(h));
        mapping.append(it != remembered.constEnd() ? *it : fieldFor(h));
    }
    return mapping;
}

QString choicesPath(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    // completeBaseName drops only the last suffix: "album.v2.alb" gives "album.v2" plus the
    // suffix.
    return info.dir().filePath(info.completeBaseName() + archive_folder::kImportChoicesSuffix);
}

namespace {

// The side file's three parts: lines "folded header<TAB>stem" for the columns, lines
// "+folded header<TAB>stem" for the second field a column feeds, lines "=stem<TAB>text" for the
// fixed values (a folded header never starts with "=" or "+", so older readers pass over them).
struct SideFile
{
    Remembered remembered;
    Remembered also;
    FixedValues fixed;
};

SideFile loadSideFile(const QString& archivePath)
{
    SideFile side;
    QByteArray bytes;
    // A missing file, one over kMaxChoicesFile bytes or a failed read all give an empty SideFile.
    if (whole_file::read(choicesPath(archivePath), kMaxChoicesFile, bytes, nullptr, QString()) !=
        whole_file::Read::Read)
        return side;
    // Reverse lookup from stem to field; a line naming an unknown stem is dropped.
    QHash<QString, card::Field> byStem;
    for (card::Field f : importable())
        byStem.insert(stemOf(f), f);
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        // trimmed() also removes the CR of a CR LF line end; a line needs exactly one tab.
        const QStringList parts = line.trimmed().split(u'\t');
        if (parts.size() != 2 || parts[0].isEmpty())
            continue;
        if (parts[0].startsWith(u'=')) {
            const auto f = byStem.constFind(parts[0].sliced(1));
            if (f != byStem.constEnd() && !text::trimmed(parts[1]).isEmpty())
                side.fixed.insert(*f, text::trimmed(parts[1]));
        } else if (parts[0].startsWith(u'+')) {
            const QString key = parts[0].sliced(1);
            // A key not already in folded form could never match a lookup, because lookups fold
            // the header first, so such a line is skipped.
            if (!key.isEmpty() && key == folded(key) && byStem.contains(parts[1]))
                side.also.insert(key, byStem.value(parts[1]));
        } else if (parts[0] == folded(parts[0])) {
            // "-" records the column as not imported rather than leaving it unremembered.
            if (parts[1] == kNotImported)
                side.remembered.insert(parts[0], std::nullopt);
            else if (byStem.contains(parts[1]))
                side.remembered.insert(parts[0], byStem.value(parts[1]));
        }
    }
    return side;
}

bool saveSideFile(const QString& archivePath, const SideFile& side, QString* error)
{
    // Keys are sorted so the same choices always produce the same file, whatever the hash order.
    QStringList keys = side.remembered.keys();
    keys.sort();
    QByteArray bytes;
    for (const QString& key : keys) {
        const Choice c = side.remembered.value(key);
        bytes += (key + u'\t' + (c ? stemOf(*c) : kNotImported) + u'\n').toUtf8();
    }
    keys = side.also.keys();
    keys.sort();
    for (const QString& key : keys) {
        // Entries holding no field are not written.
        if (const Choice c = side.also.value(key))
            bytes += (u'+' + key + u'\t' + stemOf(*c) + u'\n').toUtf8();
    }
    for (card::Field f : importable()) {
        QString value = side.fixed.value(f);
        // A tab or line break inside a value would split the line format, so each becomes a blank.
        value.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        if (!text::trimmed(value).isEmpty())
            bytes += (u'=' + stemOf(f) + u'\t' + text::trimmed(value) + u'\n').toUtf8();
    }
    return whole_file::write(choicesPath(archivePath), bytes, error);
}

} // namespace

Remembered loadChoices(const QString& archivePath)
{
    return loadSideFile(archivePath).remembered;
}

bool saveChoices(const QString& archivePath, const QStringList& header, const Mapping& mapping, QString* error)
{
    // An empty `also` has size zero, so the second fields already kept are left untouched.
    return saveChoices(archivePath, header, mapping, {}, error);
}

Mapping matchAlso(const QStringList& header, const Remembered& remembered)
{
    Mapping also;
    also.reserve(header.size());
    // value() gives an empty Choice for a header with nothing remembered.
    for (const QString& h : header)
        also.append(remembered.value(folded(h)));
    return also;
}

Remembered loadAlsoChoices(const QString& archivePath)
{
    return loadSideFile(archivePath).also;
}

bool saveChoices(const QString& archivePath, const QStringList& header, const Mapping& mapping, const Mapping& also,
                 QString* error)
{
    // Loaded first, so that the choices for other headers and the fixed values are written back
    // unchanged.
    SideFile side = loadSideFile(archivePath);
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString key = folded(header[i]);
        if (key.isEmpty())
            continue;
        // When `mapping` is shorter than the header, the remembered choices of the trailing
        // columns stay as they were. If two headers fold to the same key, the later column's
        // choice overwrites the earlier one.
        if (i < mapping.size())
            side.remembered.insert(key, mapping[i]);
        // An empty second field removes the remembered one; columns past also.size() keep theirs.
        if (i < also.size() && also[i])
            side.also.insert(key, also[i]);
        else if (i < also.size())
            side.also.remove(key);
    }
    return saveSideFile(archivePath, side, error);
}

FixedValues loadFixedValues(const QString& archivePath)
{
    return loadSideFile(archivePath).fixed;
}

bool saveFixedValues(const QString& archivePath, const FixedValues& values, QString* error)
{
    SideFile side = loadSideFile(archivePath);
    // Cleared first, so any field not in `values` stops being a fixed value.
    side.fixed.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!text::trimmed(*it).isEmpty())
            side.fixed.insert(it.key(), text::trimmed(*it));
    }
    return saveSideFile(archivePath, side, error);
}

} // namespace column_match
