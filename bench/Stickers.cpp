// The stickers of the day's packets on an album of 100 000 cards: the preview the collector
// reads while typing, the whole recording ("Registra": a copy of the album, then the cards
// appended in one piece), and the append alone, which is what the recording adds to the copy.
#include "BenchData.h"
#include "core/archive/CardArchive.h"
#include "core/collection/AlbumScan.h"
#include "core/copies/AlbumCopies.h"
#include "core/stickers/Stickers.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStickers = 500;

// A fresh album of `cards` generated cards (the recording grows it), beside the shared one.
QString freshAlbum(int cards)
{
    const QString path = QDir(bench_data::folder()).filePath(QStringLiteral("Pacchetti.alb"));
    QFile::remove(path);
    if (!QFile::copy(bench_data::archive(cards), path))
        std::abort();
    return path;
}

stickers::Album albumOf(const QString& path)
{
    const collection::AlbumScan scan = collection::scanAlbum(path);
    stickers::Album album =
        stickers::albumOf(path, *collection::Numbering::parse(QStringLiteral("1-660, X1-X20")), scan);
    album.fixed = {{card::Denominazione, "Da identificare"},
                   {card::Tipologia, "Varie"},
                   {card::Paese, "Italia"},
                   {card::Anno, "2026"}};
    return album;
}

// 500 stickers as a collector types them: numbers of the album, repeats among them.
QString typed()
{
    QStringList numbers;
    for (int i = 0; i < kStickers; ++i)
        numbers.append(QString::number(1 + (i * 37) % 660));
    return numbers.join(u' ');
}

void BM_PacketsPreview(benchmark::State& state)
{
    const QString path = freshAlbum(int(state.range(0)));
    const stickers::Album album = albumOf(path);
    const QString text = typed();
    for (auto _ : state)
        benchmark::DoNotOptimize(stickers::previewPackets(album, text));
}
BENCHMARK(BM_PacketsPreview)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacketsAppend(benchmark::State& state)
{
    const QString path = freshAlbum(int(state.range(0)));
    const stickers::PacketPreview preview = stickers::previewPackets(albumOf(path), typed());
    for (auto _ : state) {
        CardArchive archive(path, CardArchive::Mode::ForWriting);
        benchmark::DoNotOptimize(archive.appendAll(preview.cards));
        archive.close();
        state.PauseTiming();
        QFile(path).resize(qint64(state.range(0)) * card::kRecordSize);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PacketsAppend)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacketsRecorded(benchmark::State& state)
{
    const QString path = freshAlbum(int(state.range(0)));
    const stickers::PacketPreview preview = stickers::previewPackets(albumOf(path), typed());
    for (auto _ : state) {
        if (!stickers::recordPackets(path, preview).ok())
            state.SkipWithError("the recording failed");
        state.PauseTiming();
        QFile(path).resize(qint64(state.range(0)) * card::kRecordSize);
        state.ResumeTiming();
    }
    QDir(album_copies::folderOf(path)).removeRecursively();
}
BENCHMARK(BM_PacketsRecorded)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench_data::runBenchmarks(argc, argv);
}
