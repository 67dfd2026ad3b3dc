// The archive-wide work without a window, on generated archives of 1 000 to 300 000 cards:
// the raw read of the file (the floor), the search with three criteria (as found, and sorted
// as the search window lists them), the full sorted list,
// the for-sale list, the card of a line, and the export document written to disk.
#include "BenchData.h"
#include "CoreWork.h"
#include "core/archive/CardArchive.h"
#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"
#include "core/lists/CardSearch.h"
#include "core/lists/SummaryLine.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void sizes(benchmark::internal::Benchmark* b)
{
    for (int cards : {1000, 10000, 100000, 300000})
        b->Arg(cards);
    b->Unit(benchmark::kMillisecond);
}

// The floor: every byte of the file read into memory once, in large blocks.
void BM_ReadWholeFile(benchmark::State& state)
{
    const QString path = bench_data::archive(int(state.range(0)));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("not opened");
        while (file.read(block.data(), block.size()) > 0)
            benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadWholeFile)->Apply(sizes);

// The search with three criteria over the archive, its lines sorted when `sorted` (as the
// search window lists them).
void searchThreeCriteria(benchmark::State& state, bool sorted)
{
    const QString path = bench_data::archive(int(state.range(0)));
    const card_search::Criteria criteria(core_work::threeCriteria());
    int found = 0;
    for (auto _ : state)
        found = core_work::search(path, criteria, sorted).size();
    state.counters["lines"] = found;
}

void BM_SearchThreeCriteria(benchmark::State& state)
{
    searchThreeCriteria(state, false);
}
BENCHMARK(BM_SearchThreeCriteria)->Apply(sizes);

void BM_SearchThreeCriteriaSorted(benchmark::State& state)
{
    searchThreeCriteria(state, true);
}
BENCHMARK(BM_SearchThreeCriteriaSorted)->Apply(sizes);

void BM_FullSortedList(benchmark::State& state)
{
    const QString path = bench_data::archive(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(core_work::fullSortedList(path).size());
}
BENCHMARK(BM_FullSortedList)->Apply(sizes);

void BM_ForSaleSortedList(benchmark::State& state)
{
    const QString path = bench_data::archive(int(state.range(0)));
    int found = 0;
    for (auto _ : state)
        found = core_work::forSaleSortedList(path).size();
    state.counters["lines"] = found;
}
BENCHMARK(BM_ForSaleSortedList)->Apply(sizes);

// The double-click: the archive read to its end for the cards of one line.
void BM_FindCardsOfLine(benchmark::State& state)
{
    const int cards = int(state.range(0));
    const QString path = bench_data::archive(cards);
    const QString line = summary::renderLine(bench_data::makeCard(cards / 2 + 1));
    for (auto _ : state) {
        int found = 0;
        summary::findCardsOfLine(path, line, [&](const card::CardRecord&, int) { ++found; });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindCardsOfLine)->Apply(sizes);

// The export: the grid model read from the archive and the document written through a
// temporary file that replaces the export file.
void BM_ExportDocument(benchmark::State& state)
{
    const QString path = bench_data::archive(int(state.range(0)));
    const QString target = QDir(bench_data::folder()).filePath(export_document::fileName());
    for (auto _ : state) {
        ExportGridModel model;
        model.load(path);
        if (!export_document::writeFile(target, model))
            state.SkipWithError("export not written");
    }
    state.counters["file_MB"] = double(QFile(target).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportDocument)->Apply(sizes);

// The same document made in memory only: the work of the program without the disk.
void BM_ExportDocumentInMemory(benchmark::State& state)
{
    const QString path = bench_data::archive(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        ExportGridModel model;
        model.load(path);
        size = export_document::document(model).size();
    }
    state.counters["document_MB"] = double(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportDocumentInMemory)->Apply(sizes);

} // namespace

// With --prepare N...: writes the archives and their CSV for those sizes, and the folder of
// 10 000 archives, prints the data folder and ends (bench/compare.sh starts with this).
int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--prepare") {
        for (int i = 2; i < argc; ++i)
            bench_data::csv(std::atoi(argv[i]));
        bench_data::archiveFolder(10000);
        std::printf("%s\n", qPrintable(bench_data::folder()));
        return 0;
    }
    return bench_data::runBenchmarks(argc, argv);
}
