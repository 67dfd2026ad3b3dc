// A copy of an album before a change of many cards, as the import takes it: the album and its
// side files deflated into one ZIP file, written through a temporary file and synced, then the
// album's copies pruned. The copy of a large album is the one a collector waits for.
#include "BenchData.h"
#include "core/copies/AlbumCopies.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

void BM_TakeCopy(benchmark::State& state)
{
    const QString path = bench_data::archive(int(state.range(0)));
    for (auto _ : state) {
        const album_copies::Taken taken = album_copies::take(path, album_copies::Operation::Import);
        if (!taken.ok())
            state.SkipWithError("the copy failed");
    }
    const QString folder = album_copies::folderOf(path);
    const auto copies = album_copies::list(folder, QFileInfo(path).completeBaseName());
    if (!copies.isEmpty())
        state.counters["copy_bytes"] = double(copies.first().size);
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_TakeCopy)->Arg(300)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench_data::runBenchmarks(argc, argv);
}
