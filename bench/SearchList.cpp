// Listing a large archive in the search and for-sale windows: reading and filtering the
// cards, sorting their summary lines and filling the list, for an archive of 100 000 cards
// written into a temporary folder.
#include "BenchSupport.h"
#include "core/archive/CardArchive.h"
#include "gui/editor/CardSheet.h"
#include "core/lists/CardSearch.h"
#include "gui/lists/InVendita.h"
#include "core/lists/SummaryLine.h"
#include "gui/lists/TrovaCartoline.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

constexpr int kCards = 100000;

// The archive: varied names, teams, years and codes; every other card for sale.
const QString& archivePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("Bench.alb"));
        const QStringList surnames = {"Rossi",  "Bianchi", "Verdi", "Esposito", "Romano", "Colombo", "Ricci",
                                      "Marino", "Greco",   "Bruno", "Gallo",    "Conti",  "De Luca", "Mancini"};
        const QStringList teams = {"Juventus", "Milan", "Inter", "Roma", "Lazio", "Napoli", "Torino", "Genoa"};
        bench::writeArchive(p, kCards, [&](int n) {
            const int i = n - 1;
            card::CardRecord r;
            r[card::Denominazione] = QStringLiteral("%1 %2").arg(surnames[i % surnames.size()]).arg(i * 7919 % kCards);
            r[card::Tipologia] = teams[i % teams.size()];
            r[card::Paese] = QStringLiteral("Italia");
            r[card::Anno] = QString::number(1950 + i % 75);
            r[card::Catalogo] = QStringLiteral("C-%1").arg(i);
            r[card::Valore] = QStringLiteral("%1,50").arg(i % 100);
            r[card::Note] = QStringLiteral("Nota della figurina numero %1").arg(i);
            r[card::InVendita] = i % 2 ? card::forSaleYes() : card::forSaleNo();
            return r;
        });
        return p;
    }();
    return path;
}

// Reading every card, making its line, and sorting the lines: no widget.
void BM_CollectAndSortAll(benchmark::State& state)
{
    const QString path = archivePath();
    for (auto _ : state) {
        QStringList lines;
        cardsearch::collectLines(
            path, [](const char*) { return true; }, lines);
        summary::sortLines(lines);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_CollectAndSortAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Cerca" with every box blank: the whole archive listed in the search window.
void BM_SearchWindowAllCards(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = archivePath();
    for (auto _ : state) {
        TfrmTrovaCartoline window(sheet, nullptr);
        window.show();
        window.findChild<QPushButton*>(QStringLiteral("btnCerca"))->click();
        if (window.lines().size() != kCards)
            state.SkipWithError("not every card was listed");
        window.reject();
    }
}
BENCHMARK(BM_SearchWindowAllCards)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two criteria, one of them matching about one card in fourteen.
void BM_SearchWindowTwoCriteria(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = archivePath();
    for (auto _ : state) {
        TfrmTrovaCartoline window(sheet, nullptr);
        window.show();
        window.findChild<QLineEdit*>(QStringLiteral("txtDenominazione"))->setText(QStringLiteral("ross"));
        window.findChild<QLineEdit*>(QStringLiteral("txtNote"))->setText(QStringLiteral("numero"));
        window.findChild<QPushButton*>(QStringLiteral("btnCerca"))->click();
        benchmark::DoNotOptimize(window.lines().size());
        window.reject();
    }
}
BENCHMARK(BM_SearchWindowTwoCriteria)->Unit(benchmark::kMillisecond)->Iterations(3);

// The for-sale window shown: half the archive listed.
void BM_ForSaleWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = archivePath();
    for (auto _ : state) {
        TfrmInVendita window(sheet, nullptr);
        window.show();
        if (window.lines().size() != kCards / 2)
            state.SkipWithError("not every card for sale was listed");
        window.reject();
    }
}
BENCHMARK(BM_ForSaleWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The double-click: the archive scanned to its end for the cards of one line.
void BM_FindCardsOfLine(benchmark::State& state)
{
    const QString path = archivePath();
    CardArchive archive(path);
    const QString line = summary::renderLine(archive.read(kCards / 2));
    archive.close();
    for (auto _ : state) {
        int found = 0;
        summary::findCardsOfLine(path, line, [&](const card::CardRecord&, int) { ++found; });
        if (found != 1)
            state.SkipWithError("the card was not found once");
    }
}
BENCHMARK(BM_FindCardsOfLine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [] { archivePath(); }); // the archive is written before any timing
}
