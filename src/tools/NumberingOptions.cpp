/*
 * Holds the helpers shared by commands that read album positions. They cover the --field option
 * and its resolution against kNumberFields, the numbering help paragraph, the reading and parsing
 * of the album's stored numbering file, and the JSON form of a position. The functions that fail
 * throw through usage() or badFile(), which ends the calling command.
 */
#include "tools/NumberingOptions.h"

#include "core/text/Text.h"

#include <algorithm>

namespace tool {

namespace {
// The fields `missing --field` reads numbers from.
constexpr FieldOption kNumberFields[] = {
    {card::Periodo, "posizione", "Posizione in album"},
    {card::Catalogo, "codice", "Codice figurina"},
};

} // namespace

QCommandLineOption fieldOption()
{
    return QCommandLineOption(QStringLiteral("field"),
                              QStringLiteral("Campo che dice la posizione della figurina: posizione "
                                             "(Posizione in album) o codice (Codice figurina)."),
                              QStringLiteral("CAMPO"));
}

QString numberingHelp()
{
    return QStringLiteral("La numerazione dell'album \u00E8 quella data nella finestra della collezione e "
                          "conservata in ARCHIVIO.numeri, per esempio \"1-640, X1-X20, 1A\"; le posizioni sono "
                          "confrontate senza badare a spazi, maiuscole e zeri iniziali (\"x 01\" \u00E8 X1).");
}

// Matches the value with text::equalFoldAZ against either an entry's short name or stemOf(its
// field). For example, "CODICE" resolves to Catalogo. Any value that matches no entry ends the
// command with the list of accepted names.
card::Field numberField(const Context& c, card::Field fallback)
{
    if (!c.parser.isSet(QStringLiteral("field")))
        return fallback;
    const QString name = c.parser.value(QStringLiteral("field"));
    const auto named = std::find_if(std::begin(kNumberFields), std::end(kNumberFields), [&](const FieldOption& o) {
        return text::equalFoldAZ(name, QLatin1String(o.name)) || text::equalFoldAZ(name, stemOf(o.field));
    });
    if (named == std::end(kNumberFields))
        throw usage(QStringLiteral("--field vale posizione (Periodo) oppure codice (Catalogo), non \"%1\"").arg(name));
    return named->field;
}

std::optional<collection::Numbering> storedNumbering(const Context& c)
{
    QString text;
    QString reason;
    const QString file = collection::numberingFilePath(c.archive);
    // The three outcomes are handled separately. Missing returns nothing, so the caller can fall
    // back on another numbering. Failed ends the command, naming the numbering file. Only Read
    // goes on to parsing.
    switch (collection::readNumberingFile(c.archive, text, &reason)) {
    case collection::NumberingRead::Missing:
        return std::nullopt;
    case collection::NumberingRead::Failed:
        throw badFile(file, QStringLiteral("il file non si pu\u00F2 leggere (%1)").arg(reason));
    case collection::NumberingRead::Read:
        break;
    }
    collection::NumberingFault fault;
    std::optional<collection::Numbering> numbering = collection::Numbering::parse(text, &fault);
    // A numbering text that does not parse is reported against the numbering file, with the
    // parser's own fault message.
    if (!numbering)
        throw badFile(file, fault.message);
    return numbering;
}

QJsonValue positionJson(const collection::Position& p)
{
    // A position such as 12 becomes the JSON number 12. A position with a prefix or suffix, such
    // as X3, or with a negative number, becomes its key text.
    if (p.prefix.isEmpty() && p.suffix.isEmpty() && p.number >= 0)
        return QJsonValue(p.number);
    return QJsonValue(p.key);
}

} // namespace tool
