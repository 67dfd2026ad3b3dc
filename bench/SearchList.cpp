// The search and for-sale windows on generated archives: the whole archive listed by a search
// with every box blank (10 000, 100 000 and 300 000 cards), the search with three criteria,
// the for-sale window, and the memory the full list takes against the UTF-16 size of its text.
#include "BenchSupport.h"
#include "core/lists/SummaryLine.h"
#include "gui/lists/InVendita.h"
#include "gui/lists/TrovaCartoline.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <malloc.h>

namespace {

// Bytes taken from the heap now: the small blocks and the large ones malloc maps on its own.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void search(TfrmTrovaCartoline& window, const QStringList& criteria)
{
    static const char* boxes[] = {"txtDenominazione", "txtTipologia", "txtAnno"};
    for (int i = 0; i < criteria.size(); ++i)
        window.findChild<QLineEdit*>(QString::fromLatin1(boxes[i]))->setText(criteria.at(i));
    window.findChild<QPushButton*>(QStringLiteral("btnCerca"))->click();
    window.findChild<QListView*>(QStringLiteral("lstRecords"))->viewport()->repaint();
}

// "Cerca" with every box blank: the whole archive listed, sorted and drawn.
void BM_FullListWindow(benchmark::State& state)
{
    const int cards = int(state.range(0));
    bench::Sheet sheet;
    sheet.path = bench_data::archive(cards);
    double memory = 0;
    double text = 0;
    for (auto _ : state) {
        const double before = heapBytes();
        TfrmTrovaCartoline window(sheet, nullptr);
        window.show();
        search(window, {});
        if (window.lineCount() != cards)
            state.SkipWithError("not every card was listed");
        state.PauseTiming();
        memory = heapBytes() - before;
        text = 0;
        const QStringList lines = window.lines();
        for (const QString& line : lines)
            text += 2.0 * double(line.size());
        state.ResumeTiming();
        window.reject();
    }
    state.counters["heap_MB"] = memory / (1 << 20);
    state.counters["utf16_MB"] = text / (1 << 20);
    state.counters["heap_per_utf16"] = text > 0 ? memory / text : 0;
}
BENCHMARK(BM_FullListWindow)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The three criteria of bench/compare.sh in the search window.
void BM_SearchWindowThreeCriteria(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = bench_data::archive(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        TfrmTrovaCartoline window(sheet, nullptr);
        window.show();
        search(window, {QStringLiteral("ma"), QStringLiteral("in"), QStringLiteral("19")});
        found = window.lineCount();
        window.reject();
    }
    state.counters["lines"] = found;
}
BENCHMARK(BM_SearchWindowThreeCriteria)->Arg(100000)->Unit(benchmark::kMillisecond);

// The for-sale window shown: about a third of the archive listed, sorted and drawn.
void BM_ForSaleWindow(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = bench_data::archive(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        TfrmInVendita window(sheet, nullptr);
        window.show();
        window.findChild<QListView*>(QStringLiteral("lstRecords"))->viewport()->repaint();
        found = window.lineCount();
        window.reject();
    }
    state.counters["lines"] = found;
}
BENCHMARK(BM_ForSaleWindow)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
