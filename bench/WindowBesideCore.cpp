// Each list window and the export window beside the core work it shows, in one process: every
// iteration runs the core work as its core benchmark does and then the window's command up to
// its first full paint, as its window benchmark does, each timed on its own with a steady
// clock. Both read the archive from the same page cache a moment apart, so the ratio of the
// two is the window's own share; timed in separate processes it drowns in how fast the kernel
// copies the archive in each. Reported per benchmark, as medians over the iterations:
// core_ms, window_ms and window_per_core (the median of each iteration's ratio). The
// benchmark's own time is the window's.
#include "BenchSupport.h"
#include "CoreWork.h"
#include "WindowCommands.h"
#include "core/export/ExportGridModel.h"

#include <QTableView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// The milliseconds one call of `work` takes on a steady clock.
template <typename Work> double millisecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The times of the iterations, core and window side by side.
class Pairs
{
public:
    explicit Pairs(benchmark::State& state) : m_state(state) {}

    void add(double coreMs, double windowMs)
    {
        m_core.push_back(coreMs);
        m_window.push_back(windowMs);
        m_ratio.push_back(coreMs > 0 ? windowMs / coreMs : 0);
        m_state.SetIterationTime(windowMs / 1000.0);
    }

    // The medians as the benchmark's counters.
    void report()
    {
        m_state.counters["core_ms"] = median(m_core);
        m_state.counters["window_ms"] = median(m_window);
        m_state.counters["window_per_core"] = median(m_ratio);
    }

private:
    benchmark::State& m_state;
    std::vector<double> m_core, m_window, m_ratio;
};

void onLargeArchive(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
}

// The search with three criteria, found and sorted, beside the search window: "Cerca"
// clicked on the same criteria, up to the first paint of the lines found.
void BM_SearchThreeCriteriaBesideWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = bench_data::archive(int(state.range(0)));
    const card_search::Criteria criteria(core_work::threeCriteria());
    int found = 0;
    Pairs pairs(state);
    for (auto _ : state) {
        auto window = std::make_unique<TfrmTrovaCartoline>(sheet, nullptr);
        window_commands::openWithCriteria(*window, window_commands::threeCriteria());
        const double core = millisecondsOf([&] { found = core_work::search(sheet.path, criteria, true).size(); });
        bool painted = false;
        const double shown = millisecondsOf([&] { painted = window_commands::searchAndPaint(*window); });
        if (!painted || window->lineCount() != found)
            state.SkipWithError("the window did not paint the lines the search found");
        window->reject();
        window.reset();
        pairs.add(core, shown);
    }
    pairs.report();
    state.counters["lines"] = found;
}
BENCHMARK(BM_SearchThreeCriteriaBesideWindow)->Apply(onLargeArchive);

// The whole archive listed and sorted beside the search window with every box blank.
void BM_FullSortedListBesideWindow(benchmark::State& state)
{
    const int cards = int(state.range(0));
    bench::Sheet sheet;
    sheet.path = bench_data::archive(cards);
    Pairs pairs(state);
    for (auto _ : state) {
        auto window = std::make_unique<TfrmTrovaCartoline>(sheet, nullptr);
        window_commands::openWithCriteria(*window, {});
        int listed = 0;
        const double core = millisecondsOf([&] { listed = core_work::fullSortedList(sheet.path).size(); });
        bool painted = false;
        const double shown = millisecondsOf([&] { painted = window_commands::searchAndPaint(*window); });
        if (!painted || listed != cards || window->lineCount() != cards)
            state.SkipWithError("not every card was listed and painted");
        window->reject();
        window.reset();
        pairs.add(core, shown);
    }
    pairs.report();
}
BENCHMARK(BM_FullSortedListBesideWindow)->Apply(onLargeArchive);

// The cards for sale listed and sorted beside the for-sale window, made and shown up to its
// first full paint.
void BM_ForSaleSortedListBesideWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = bench_data::archive(int(state.range(0)));
    int found = 0;
    Pairs pairs(state);
    for (auto _ : state) {
        const double core = millisecondsOf([&] { found = core_work::forSaleSortedList(sheet.path).size(); });
        std::unique_ptr<TfrmInVendita> window;
        const double shown = millisecondsOf([&] { window = window_commands::openForSaleAndPaint(sheet); });
        if (!window || window->lineCount() != found)
            state.SkipWithError("the window did not paint the cards for sale");
        if (window)
            window->reject();
        window.reset();
        pairs.add(core, shown);
    }
    pairs.report();
    state.counters["lines"] = found;
}
BENCHMARK(BM_ForSaleSortedListBesideWindow)->Apply(onLargeArchive);

// The export grid read from the archive beside the export window, made and shown (which reads
// the archive into its grid) up to the grid's first full paint.
void BM_ExportGridBesideWindow(benchmark::State& state)
{
    const int cards = int(state.range(0));
    bench::Sheet sheet;
    sheet.path = bench_data::archive(cards);
    Pairs pairs(state);
    std::vector<double> whole; // from the command until the grid holds every card
    for (auto _ : state) {
        int rows = 0;
        const double core = millisecondsOf([&] {
            ExportGridModel model;
            if (model.load(sheet.path))
                rows = model.rows();
        });
        std::unique_ptr<TfrmExpCartoline> window;
        const auto start = std::chrono::steady_clock::now();
        const double shown = millisecondsOf([&] { window = window_commands::openExportAndPaint(sheet); });
        if (!window || rows != cards || window->grid()->model()->rowCount() != cards)
            state.SkipWithError("the grid was not filled and painted");
        // The rest of the album comes in beside the window; the next iteration starts after it.
        if (window && !window_commands::waitUntilWhole(*window))
            state.SkipWithError("the grid never held every card");
        whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        window.reset();
        pairs.add(core, shown);
    }
    pairs.report();
    state.counters["whole_ms"] = median(whole);
}
BENCHMARK(BM_ExportGridBesideWindow)->Apply(onLargeArchive);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
