// The export window on a large archive: reading 100 000 cards into the grid model and
// writing the export document from it.
#include "BenchSupport.h"
#include "core/archive/CardRecord.h"
#include "gui/editor/CardSheet.h"
#include "gui/export/ExpCartoline.h"
#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

namespace {

constexpr int kCards = 100000;

// Resident memory of this process in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// A temporary archive of kCards cards with realistic, varied fields, made once.
struct LargeArchive
{
    QTemporaryDir dir;
    QString path;

    LargeArchive()
    {
        path = dir.filePath(QStringLiteral("Grande.alb"));
        bench::writeArchive(path, kCards, [](int i) {
            card::CardRecord r;
            r[card::Denominazione] = QStringLiteral("Giocatore numero %1 della collezione").arg(i);
            r[card::Tipologia] = QStringLiteral("Squadra %1").arg(i % 97);
            r[card::Paese] = QStringLiteral("Italia");
            r[card::Serie] = QStringLiteral("%1/05/19%2").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(40 + i % 50);
            r[card::Fronte] =
                QStringLiteral("Figurina originale in buone condizioni, bordo bianco, serie %1").arg(i % 13);
            r[card::Anno] = QString::number(1960 + i % 60);
            r[card::Valore] = QStringLiteral("%1,50").arg(i % 300);
            r[card::Dimensioni] = QStringLiteral("5 x 7 cm");
            r[card::Carta] = QStringLiteral("Più che buona");
            r[card::Rarita] = QStringLiteral("Rarità %1").arg(i % 5);
            r[card::Disegnatore] = QString::number(i % 23);
            r[card::Sicurezza] = QStringLiteral("Centrocampista");
            r[card::Catalogo] = QStringLiteral("P-%1").arg(i);
            r[card::Periodo] = QStringLiteral("Pagina %1").arg(i % 60);
            r[card::Note] = QStringLiteral("Nota <%1> & altro").arg(i);
            r[card::InVendita] = i % 2 ? card::forSaleYes() : card::forSaleNo();
            return r;
        });
    }
};

LargeArchive& archive()
{
    static LargeArchive a;
    return a;
}

void BM_OpenExportModel(benchmark::State& state)
{
    const QString path = archive().path;
    long grown = 0;
    for (auto _ : state) {
        const long before = residentKb();
        ExportGridModel model;
        if (!model.load(path) || model.rows() != kCards)
            state.SkipWithError("archive not read");
        benchmark::DoNotOptimize(model.text(kCards - 1, 21));
        grown = residentKb() - before;
    }
    state.counters["cards"] = kCards;
    state.counters["rss_growth_MB"] = double(grown) / 1024.0;
}
BENCHMARK(BM_OpenExportModel)->Unit(benchmark::kMillisecond);

void BM_ScrollGrid(benchmark::State& state)
{
    ExportGridModel model;
    model.load(archive().path);
    int top = 0;
    for (auto _ : state) {
        // One screenful of the grid: 20 rows of 22 cells, somewhere in the archive.
        top = (top + 7919) % (kCards - 20);
        for (int r = top; r < top + 20; ++r)
            for (int c = 0; c < ExportGridModel::kColumnCount; ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
    }
}
BENCHMARK(BM_ScrollGrid)->Unit(benchmark::kMicrosecond);

void BM_WriteExportDocument(benchmark::State& state)
{
    ExportGridModel model;
    model.load(archive().path);
    const QString target = archive().dir.filePath(ExportDocument::fileName());
    for (auto _ : state) {
        if (!ExportDocument::writeFile(target, model))
            state.SkipWithError("export not written");
    }
    state.counters["file_MB"] = double(QFile(target).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteExportDocument)->Unit(benchmark::kMillisecond);

// The whole window: created, shown (which reads the archive into the grid) and painted once.
void BM_OpenExportWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = archive().path;
    for (auto _ : state) {
        TfrmExpCartoline window(sheet, &sheet.window);
        window.show();
        window.grid()->viewport()->repaint();
        if (window.grid()->model()->rowCount() != kCards)
            state.SkipWithError("grid not filled");
    }
}
BENCHMARK(BM_OpenExportWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
