/*
 * Implements `missing`, which lists the album positions that no card holds in the chosen field.
 * runMissing chooses the numbering in this order: the --from/--to range, then the album's stored
 * numbering file, then a numbering proposed from the highest number the scan found. The album is
 * always scanned, because both the completion and the fallback proposal need it. Range options are
 * checked before any reading, and the output is either a JSON array or the compact range text.
 */
#include "tools/Command.h"
#include "tools/NumberingOptions.h"

#include "core/collection/AlbumScan.h"
#include "core/collection/CompactText.h"
#include "core/collection/Completion.h"

namespace tool {

namespace {

// The widest range `missing` lists, so that a slip of the finger does not print a billion numbers.
constexpr qint64 kMaxRange = 1000000;

// Gives the non-negative integer value of option `name`. Giving --from without --to fails here
// with a message naming --to. An empty or non-numeric value fails toInt, and "-3" fails the n < 0
// test.
int numberOption(const Context& c, const QString& name)
{
    const QString text = c.parser.value(name);
    // An option given with an empty value passes this test but is then refused by the toInt check
    // below.
    if (text.isEmpty() && !c.parser.isSet(name))
        throw usage(QStringLiteral("manca l'opzione --%1").arg(name));
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw usage(QStringLiteral("--%1 vuole un numero intero non negativo, non \"%2\"").arg(name, text));
    return n;
}

void runMissing(Context& c)
{
    // The numbers from --from to --to, or else the album's numbering, or else the numbering the
    // collection window proposes: 1 to the highest number held.
    const bool ranged = c.parser.isSet(QStringLiteral("from")) || c.parser.isSet(QStringLiteral("to"));
    std::optional<collection::Numbering> numbering;
    int from = 0;
    int to = 0;
    if (ranged) {
        from = numberOption(c, QStringLiteral("from"));
        to = numberOption(c, QStringLiteral("to"));
        if (from > to)
            throw usage(QStringLiteral("--from %1 viene dopo --to %2").arg(from).arg(to));
        // Casting to qint64 keeps to - from + 1 from overflowing int. For example, 1 to 1000000 is
        // exactly kMaxRange and is accepted, while 0 to 1000000 gives 1000001 and is refused.
        if (qint64(to) - from + 1 > kMaxRange)
            throw usage(QStringLiteral("l'intervallo da %1 a %2 supera %3 numeri").arg(from).arg(to).arg(kMaxRange));
    }
    // Without --field, numbers are read from Periodo, the position in the album.
    const card::Field field = numberField(c, card::Periodo);
    if (ranged)
        numbering = collection::Numbering::numbers(from, to);
    else
        numbering = storedNumbering(c);
    // The scan runs even when a range was given, since complete() matches the numbering against
    // what the cards hold.
    const collection::AlbumScan scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    // This fallback is reached only when no range was given and no numbering file exists.
    if (!numbering) {
        const QString proposal = collection::proposedNumbering(scan.highestNumber);
        // An empty proposal means no card holds a number in the field, so there is nothing to
        // count up to.
        if (proposal.isEmpty())
            throw usage(QStringLiteral("l'archivio non ha una numerazione (%1) e nessuna scheda ha un numero nel "
                                       "campo: indicare --from e --to")
                            .arg(QDir::toNativeSeparators(collection::numberingFilePath(c.archive))));
        numbering = collection::Numbering::parse(proposal);
    }
    const collection::Completion completion = collection::complete(*numbering, scan);
    // Each missing entry carries an index into the numbering; the JSON branch turns it back into a
    // position with numbering->at.
    const QList<collection::Counted> missing = collection::missingPositions(completion);
    if (c.json()) {
        QJsonArray list;
        for (const collection::Counted& m : missing)
            list.append(positionJson(numbering->at(m.index)));
        c.printJson(list);
        return;
    }
    // A given range is echoed in the all-present message; otherwise a generic message is printed.
    if (missing.isEmpty() && ranged)
        c.out << "Nessun numero mancante da " << from << " a " << to << ".\n";
    else if (missing.isEmpty())
        c.out << "Nessuna posizione mancante.\n";
    else
        c.out << collection::compactText(*numbering, missing) << '\n';
}

} // namespace

// The files text is empty, so the usage line ends at ARCHIVIO; the details paragraph is followed
// by the shared numbering help.
Command missingCommand()
{
    return {
        QStringLiteral("missing"),
        QString(),
        QStringLiteral("le posizioni che nessuna scheda possiede (la mancolista)"),
        QStringLiteral("Elenca, come intervalli (\"1-3, 7, 10-12, X2-X5\"), le posizioni che nessuna "
                       "scheda contiene nel campo scelto con --field: posizione, la posizione in album (il "
                       "campo predefinito, anche Periodo), oppure codice, il codice figurina (anche "
                       "Catalogo). Le posizioni sono i numeri da --from a --to; senza, quelle della "
                       "numerazione dell'album; senza numerazione, i numeri da 1 al pi\u00F9 alto "
                       "presente. Un campo che contiene \"12\", \" 12 \" o \"012\" possiede il 12. ") +
            numberingHelp(),
        {QCommandLineOption(QStringLiteral("from"), QStringLiteral("Primo numero dell'album."), QStringLiteral("N")),
         QCommandLineOption(QStringLiteral("to"), QStringLiteral("Ultimo numero dell'album."), QStringLiteral("M")),
         fieldOption()},
        runMissing};
}

} // namespace tool
