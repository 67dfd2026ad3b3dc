/*
 * Implements the doubles command, which lists what the album holds more than once. If a numbering
 * is stored, it scans the chosen field (default Periodo) and matches the cards to the numbering
 * with complete. It then prints the positions found more than once, in compact form. With no
 * numbering, it lists each text of the field (default Catalogo) that more than one card holds,
 * sorted with summary::lessThan. Both paths print JSON with --json.
 */
#include "tools/Command.h"
#include "tools/NumberingOptions.h"

#include "core/collection/AlbumScan.h"
#include "core/collection/CompactText.h"
#include "core/collection/Completion.h"
#include "core/lists/SummaryLine.h"

#include <algorithm>

namespace tool {

namespace {

// Joins the numbers with commas: {3, 8, 12} gives "3, 8, 12".
QString positionsText(const QList<int>& positions)
{
    QStringList parts;
    for (int p : positions)
        parts.append(QString::number(p));
    return parts.join(QStringLiteral(", "));
}

// The doubles of an album with a numbering: its positions held more than once.
void printNumberedDoubles(Context& c, const collection::Numbering& numbering)
{
    // The field comes from --field, with Periodo as the default here; the path without a numbering
    // defaults to Catalogo.
    const card::Field field = numberField(c, card::Periodo);
    const collection::AlbumScan scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    const collection::Completion completion = collection::complete(numbering, scan);
    // Each entry's index is a position in the numbering. The JSON gives completion.copies at that
    // index as "count" and the entry's own count as "spare".
    const QList<collection::Counted> doubles = collection::doublePositions(completion);
    if (c.json()) {
        QJsonArray list;
        for (const collection::Counted& d : doubles) {
            QJsonArray cards;
            // completion.holding maps the numbering position to its holding in the scan, whose
            // records are the card numbers holding it.
            for (int p : scan.holdings[completion.holding[d.index]].records)
                cards.append(p);
            list.append(QJsonObject{{"position", positionJson(numbering.at(d.index))},
                                    {"count", completion.copies[d.index]},
                                    {"spare", d.count},
                                    {"cards", cards}});
        }
        c.printJson(list);
        return;
    }
    if (doubles.isEmpty())
        c.out << QString::fromUtf8("Nessuna posizione della numerazione è presente più di una volta.") << '\n';
    else
        c.out << collection::compactText(numbering, doubles) << '\n';
}

void runDoubles(Context& c)
{
    // When no numbering is stored, the code falls through to the path that works on plain texts.
    if (const std::optional<collection::Numbering> numbering = storedNumbering(c)) {
        printNumberedDoubles(c, *numbering);
        return;
    }
    // Without a numbering: every text of the field held by more than one card, in the order of
    // the lists; cards with the field empty are no doubles of each other.
    const card::Field field = numberField(c, card::Catalogo);
    const collection::AlbumScan scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    QList<const collection::Holding*> doubles;
    for (const collection::Holding& h : scan.holdings) {
        // Keeps only the texts that more than one card holds; the pointers refer into scan, which
        // outlives the list.
        if (h.records.size() > 1)
            doubles.append(&h);
    }
    // stable_sort keeps the scan's order among texts that summary::lessThan ranks as equal.
    std::stable_sort(doubles.begin(), doubles.end(), [](const collection::Holding* a, const collection::Holding* b) {
        return summary::lessThan(a->text, b->text);
    });
    // Whether the field is Catalogo decides both the JSON key ("code" or "position") and the
    // message shown when there are no doubles.
    const bool codes = field == card::Catalogo;
    if (c.json()) {
        QJsonArray list;
        for (const collection::Holding* d : doubles) {
            QJsonArray positions;
            for (int p : d->records)
                positions.append(p);
            list.append(QJsonObject{
                {codes ? "code" : "position", d->text}, {"count", int(d->records.size())}, {"cards", positions}});
        }
        c.printJson(list);
        return;
    }
    if (doubles.isEmpty()) {
        c.out << QString::fromUtf8(codes ? "Nessun codice figurina è presente più di una volta."
                                         : "Nessuna posizione in album è presente più di una volta.")
              << '\n';
        return;
    }
    for (const collection::Holding* d : doubles)
        c.out << d->text << ": " << d->records.size() << " schede (schede n. " << positionsText(d->records) << ")\n";
}

} // namespace

Command doublesCommand()
{
    return {QStringLiteral("doubles"),
            QString(),
            QStringLiteral("le figurine presenti pi\u00F9 di una volta (i doppioni da scambiare)"),
            QStringLiteral("Se l'album ha una numerazione, elenca le sue posizioni presenti in pi\u00F9 schede "
                           "come la lista delle doppie (\"5, 12 x2, X3\": x2 sono due copie in pi\u00F9), "
                           "secondo il campo scelto con --field (predefinito: posizione). Senza numerazione "
                           "elenca i testi del campo (predefinito: codice, il codice figurina) presenti in "
                           "pi\u00F9 schede, con i numeri di scheda, in ordine di testo; le schede con "
                           "il campo vuoto non sono doppioni. ") +
                numberingHelp(),
            {fieldOption()},
            runDoubles};
}

} // namespace tool
