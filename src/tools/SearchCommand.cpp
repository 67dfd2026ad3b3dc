/*
 * Implements the search command. Each entry of kSearchOptions becomes a command-line option, and
 * at run time each option's value is paired with its field and passed to facts::search on the
 * archive. The value is empty when the option is absent. Results are printed as summary lines, or
 * as a JSON array of card position and line. One table drives both the options and the criteria,
 * so an option and its criterion cannot drift apart.
 */
#include "tools/Command.h"

#include "core/collection/ArchiveFacts.h"
#include "core/lists/CardSearch.h"

namespace tool {

namespace {

// The search window's ten criteria first, in the order of its boxes, then the other fields
// the collector searches by number or role.
constexpr FieldOption kSearchOptions[] = {
    {card::Denominazione, "nome", "Nome giocatore"},
    {card::Tipologia, "squadra", "Squadra"},
    {card::Paese, "nazionalita", "Nazionalit\u00E0"},
    {card::Serie, "data-nascita", "Data di nascita"},
    {card::Fronte, "descrizione", "Descrizione figurina"},
    {card::Anno, "anno", "Anno di uscita"},
    {card::Catalogo, "codice", "Codice figurina"},
    {card::Retro, "descrizione-retro", "Descrizione retro"},
    {card::Provenienza, "provenienza", "Provenienza"},
    {card::Note, "note", "Note"},
    {card::Disegnatore, "numero-maglia", "Numero di maglia"},
    {card::Sicurezza, "ruolo", "Ruolo in campo"},
    {card::Valore, "valore", "Valore economico"},
    {card::Periodo, "posizione", "Posizione in album"},
};

void runSearch(Context& c)
{
    QList<card_search::Typed> criteria;
    for (const FieldOption& o : kSearchOptions)
        criteria.append({o.field, c.parser.value(QLatin1String(o.name))});
    // The search runs inside readingArchive, which receives the read as a lambda. The lambda
    // captures by reference, so criteria is used in place.
    const QList<facts::Found> found = readingArchive(c, [&] { return facts::search(c.archive, criteria); });
    if (c.json()) {
        QJsonArray list;
        for (const facts::Found& f : found)
            list.append(QJsonObject{{"card", f.position}, {"line", f.line}});
        c.printJson(list);
        return;
    }
    for (const facts::Found& f : found)
        c.out << f.line << '\n';
}

} // namespace

Command searchCommand()
{
    QList<QCommandLineOption> criteria;
    for (const FieldOption& o : kSearchOptions) {
        // Each option has two names: the table's short name and stemOf(field). So "--nome" and the
        // field's own name set the same value, and runSearch can read it back by the first name
        // alone.
        criteria.append(QCommandLineOption(QStringList{QLatin1String(o.name), stemOf(o.field)},
                                           QStringLiteral("Testo cercato in \"%1\".").arg(QString::fromUtf8(o.label)),
                                           QStringLiteral("TESTO")));
    }
    return {QStringLiteral("search"),
            QString(),
            QStringLiteral("le righe di riepilogo delle schede trovate, come la finestra di ricerca"),
            QStringLiteral("Trova le schede come la finestra \"Trova figurine in archivio\": ogni testo "
                           "dato deve comparire nel suo campo (maiuscole e minuscole da A a Z sono uguali); "
                           "senza testi elenca tutte le schede. Oltre ai dieci campi della finestra cerca "
                           "anche per numero di maglia, ruolo, valore e posizione in album. Ogni opzione ha "
                           "il nome dell'etichetta della scheda e, come secondo nome, quello del campo "
                           "(--nome oppure --Denominazione). Stampa le righe di riepilogo nello stesso "
                           "ordine dell'elenco della finestra."),
            criteria,
            runSearch};
}

} // namespace tool
