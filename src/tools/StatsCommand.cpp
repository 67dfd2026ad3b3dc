/*
 * Implements the stats command. facts::stats reads the archive once into a Stats value, and
 * runStats prints it either as one JSON object or as a text report of totals followed by three
 * tallies. tallyJson and printTallies render the same facts::Tally lists: as [text, count] pairs
 * in JSON and as right-aligned columns in text.
 */
#include "tools/Command.h"

#include "core/collection/ArchiveFacts.h"

namespace tool {

namespace {

QJsonArray tallyJson(const QList<facts::Tally>& tallies)
{
    QJsonArray list;
    for (const facts::Tally& t : tallies)
        list.append(QJsonArray{t.text, t.count});
    return list;
}

void printTallies(QTextStream& out, const QString& title, const QList<facts::Tally>& tallies)
{
    out << '\n' << title << '\n';
    // The column width comes from the first tally's count, which is the widest when the list is
    // ordered from largest down, as the help text states. For example, counts 120 and 7 give width
    // 3, printing "120" and "  7". An empty list uses width 1 and prints no rows.
    const int width = tallies.isEmpty() ? 1 : int(QString::number(tallies.first().count).size());
    // Empty tally texts are shown as "(vuoto)", so a blank team or country still gets a visible
    // label.
    for (const facts::Tally& t : tallies)
        out << "  " << QString::number(t.count).rightJustified(width) << "  "
            << (t.text.isEmpty() ? QStringLiteral("(vuoto)") : t.text) << '\n';
}

void runStats(Context& c)
{
    const facts::Stats s = readingArchive(c, [&] { return facts::stats(c.archive); });
    if (c.json()) {
        c.printJson(QJsonObject{
            {"cards", s.cards},
            {"total_value", s.totalValue},
            {"without_value", s.withoutValue},
            {"for_sale", s.forSale},
            {"for_sale_value", s.forSaleValue},
            {"by_team", tallyJson(s.byTeam)},
            {"by_country", tallyJson(s.byCountry)},
            {"by_year", tallyJson(s.byYear)},
        });
        return;
    }
    // Amounts are printed as the Stats values stand, with the euro sign before them. No number
    // formatting is applied here.
    c.out << "Archivio: " << QDir::toNativeSeparators(c.archive) << '\n'
          << "Schede: " << s.cards << '\n'
          << QString::fromUtf8("Valore totale: € ") << s.totalValue << '\n'
          << "Schede senza valore: " << s.withoutValue << '\n'
          << "Schede in vendita: " << s.forSale << QString::fromUtf8(", valore € ") << s.forSaleValue << '\n';
    printTallies(c.out, QStringLiteral("Per squadra:"), s.byTeam);
    printTallies(c.out, QString::fromUtf8("Per nazionalità:"), s.byCountry);
    printTallies(c.out, QStringLiteral("Per anno di uscita:"), s.byYear);
}

} // namespace

Command statsCommand()
{
    return {QStringLiteral("stats"),
            QString(),
            QStringLiteral("numero di schede, valore totale, schede in vendita, conteggi per squadra, "
                           "nazionalit\u00E0 e anno"),
            QStringLiteral("Il valore \u00E8 letto come importo (\"1234,50\"); le schede con il valore vuoto o "
                           "non leggibile sono contate a parte. Sono in vendita le schede il cui contrassegno "
                           "non \u00E8 \"No\", come nel riepilogo delle figurine in vendita. I conteggi per "
                           "squadra, nazionalit\u00E0 e anno di uscita sono in ordine dal pi\u00F9 grande."),
            {},
            runStats};
}

} // namespace tool
