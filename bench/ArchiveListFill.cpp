// The archive list on a crowded program folder: collecting and sorting the archive names,
// and the whole fill of the window when it is shown (list entries and count label).
#include "BenchSupport.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"
#include "core/ProgramFolder.h"
#include "gui/catalogue/ApriCatalogo.h"
#include "core/archive/ArchiveFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// A program folder with `archives` archive files of mixed letter case, as many files that
// are not archives, and a photo folder; made once per size.
const QString& programFolder(int archives)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[archives];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QDir(dir->path()).mkpath(QStringLiteral("Foto_Figurine"));
        for (int i = 0; i < archives; ++i) {
            const QString stem =
                QStringLiteral("%1 Raccolta %2").arg(i % 2 ? "album" : "Album").arg((i * 7919) % archives);
            for (const QString& name : {stem + (i % 3 ? ".alb" : ".ALB"), stem + QStringLiteral(".jpg")}) {
                QFile f(dir->filePath(name));
                if (!f.open(QIODevice::WriteOnly))
                    std::abort();
            }
        }
    }
    static QString path;
    path = dir->path();
    return path;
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
    ProgramFolder::setForTesting(programFolder(int(state.range(0))));
    AppWindows windows;
    for (auto _ : state) {
        AppWindows::switchTo(windows.startScreen(), windows.archiveList());
        state.PauseTiming();
        windows.archiveList().hide();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ProgramFolder::setForTesting({});
}
BENCHMARK(BM_ShowArchiveList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
