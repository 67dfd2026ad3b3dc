// The archive list on a crowded program folder: collecting and sorting the archive names,
// and the whole fill of the window when it is shown (list entries and count label).
#include "BenchSupport.h"
#include "core/system/ProgramFolder.h"
#include "gui/catalogue/ApriCatalogo.h"
#include "core/archive/ArchiveFolder.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// A program folder with `archives` archive files of mixed letter case, as many files that
// are not archives, and a photo folder (bench_data::archiveFolder); made once per size.
QString programFolder(int archives)
{
    return bench_data::archiveFolder(archives);
}

void BM_ArchiveFileNames(benchmark::State& state)
{
    const QString folder = programFolder(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(archive_folder::archiveFileNames(folder));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchiveFileNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ShowArchiveList(benchmark::State& state)
{
    program_folder::setForTesting(programFolder(int(state.range(0))));
    AppWindows windows;
    for (auto _ : state) {
        AppWindows::switchTo(windows.startScreen(), windows.archiveList());
        state.PauseTiming();
        windows.archiveList().hide();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    program_folder::setForTesting({});
}
BENCHMARK(BM_ShowArchiveList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
