// The export window on a large archive: reading 100 000 generated cards into the grid model
// and writing the export document from it.
#include <QElapsedTimer>
#include "BenchSupport.h"
#include "WindowCommands.h"
#include "core/archive/CardRecord.h"
#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"
#include "gui/kit/CardSheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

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

// The generated archive of kCards cards.
struct LargeArchive
{
    QString path = bench_data::archive(kCards);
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
    const QString target = QDir(bench_data::folder()).filePath(export_document::fileName());
    for (auto _ : state) {
        if (!export_document::writeFile(target, model))
            state.SkipWithError("export not written");
    }
    state.counters["file_MB"] = double(QFile(target).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteExportDocument)->Unit(benchmark::kMillisecond);

// The whole window from its command: created and shown up to its first full paint, which
// shows the first cards; whole_ms is the time until the grid holds every card (read beside
// the window), as a mean over the iterations.
void BM_OpenExportWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = archive().path;
    double wholeMs = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        auto window = window_commands::openExportAndPaint(sheet);
        if (!window || window->grid()->model()->rowCount() != kCards)
            state.SkipWithError("grid not filled and painted");
        state.PauseTiming();
        if (window && !window_commands::waitUntilWhole(*window))
            state.SkipWithError("grid never held every card");
        wholeMs += double(whole.nsecsElapsed()) / 1e6;
        window.reset();
        state.ResumeTiming();
    }
    state.counters["whole_ms"] = benchmark::Counter(wholeMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenExportWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
