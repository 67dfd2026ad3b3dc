// The search and for-sale windows on generated archives, each from its command to the window's
// first paint with the lines: the whole archive listed by a search with every box blank
// (10 000, 100 000 and 300 000 cards), the search with three criteria, the for-sale window,
// and the memory the full list takes against the UTF-16 size of its text.
#include "BenchSupport.h"
#include "WindowCommands.h"
#include "core/lists/SummaryLine.h"

#include <QApplication>

#include <malloc.h>
#include <memory>

namespace {

// Bytes taken from the heap now: the small blocks and the large ones malloc maps on its own.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

using window_commands::listOf;
using window_commands::openWithCriteria;
using window_commands::searchAndPaint;

// "Cerca" with every box blank: the whole archive listed, sorted and drawn; from the click to
// the window's first paint with the lines.
void BM_FullListWindow(benchmark::State& state)
{
    const int cards = int(state.range(0));
    bench::Sheet sheet;
    sheet.path = bench_data::archive(cards);
    double memory = 0;
    double text = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TfrmTrovaCartoline>(sheet, nullptr);
        openWithCriteria(*window, {});
        const double before = heapBytes();
        state.ResumeTiming();
        if (!searchAndPaint(*window) || window->lineCount() != cards)
            state.SkipWithError("not every card was listed and painted");
        state.PauseTiming();
        memory = heapBytes() - before;
        text = 0;
        const QStringList lines = window->lines();
        for (const QString& line : lines)
            text += 2.0 * double(line.size());
        window->reject();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = memory / (1 << 20);
    state.counters["utf16_MB"] = text / (1 << 20);
    state.counters["heap_per_utf16"] = text > 0 ? memory / text : 0;
}
BENCHMARK(BM_FullListWindow)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The three criteria of bench/compare.sh in the search window, from the click on "Cerca" to
// the first paint of the lines found.
void BM_SearchWindowThreeCriteria(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = bench_data::archive(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TfrmTrovaCartoline>(sheet, nullptr);
        openWithCriteria(*window, window_commands::threeCriteria());
        state.ResumeTiming();
        if (!searchAndPaint(*window))
            state.SkipWithError("the lines were not painted");
        state.PauseTiming();
        found = window->lineCount();
        window->reject();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = found;
}
BENCHMARK(BM_SearchWindowThreeCriteria)->Arg(100000)->Unit(benchmark::kMillisecond);

// The for-sale window from its command (made and shown, which lists about a third of the
// archive, sorted) to its first full paint.
void BM_ForSaleWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = bench_data::archive(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        auto window = window_commands::openForSaleAndPaint(sheet);
        state.PauseTiming();
        if (window) {
            found = window->lineCount();
            window->reject();
            window.reset();
        } else {
            state.SkipWithError("the lines were not painted");
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = found;
}
BENCHMARK(BM_ForSaleWindow)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
