// Deleting cards from an album of 100 000 generated cards, the first 10 000 of them with two
// photos (every photo moves when the first card goes), on the disk: the records replaced and
// synced, the photos renamed, the journal written and removed. Each round starts from a fresh
// copy of the album and its photos, made with the time stopped.
#include "core/archive/CardDeletion.h"
#include "BenchData.h"
#include "core/system/FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int kCards = 100000;
constexpr int kWithPhotos = 10000;

// A program folder holding a copy of the generated album and its photos.
class Album
{
public:
    Album()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Foto_Figurine")));
        const QByteArray photo(24 * 1024, 'j'); // a small JPEG's size
        for (int n = 1; n <= kWithPhotos; ++n) {
            for (const char* side : {"A", "B"}) {
                QFile f(m_dir.filePath(QStringLiteral("Foto_Figurine/Album_Foto_%1_%2.jpg").arg(side).arg(n)));
                if (!f.open(QIODevice::WriteOnly) || f.write(photo) != photo.size())
                    std::abort();
            }
        }
        if (!QFile::copy(bench_data::archive(kCards), path()))
            std::abort();
        // The copy and the photos reach the disk now, not during the deletion that follows (a
        // folder's sync would otherwise wait for the photos' bytes as well).
        ::sync();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("Album.alb")); }

private:
    QTemporaryDir m_dir;
};

void deleteOne(benchmark::State& state, int number)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto album = std::make_unique<Album>();
        state.ResumeTiming();
        const card_deletion::Result r = card_deletion::deleteCards(album->path(), {number});
        if (!r.deleted || r.after != kCards - 1)
            state.SkipWithError("the card was not deleted");
        state.PauseTiming();
        album.reset();
        state.ResumeTiming();
    }
}

void BM_DeleteFirstCard(benchmark::State& state)
{
    deleteOne(state, 1);
}
BENCHMARK(BM_DeleteFirstCard)->Unit(benchmark::kMillisecond)->Iterations(3);

// The records after the middle card are half the album: written beside it, then in place.
void BM_DeleteMiddleCard(benchmark::State& state)
{
    deleteOne(state, kCards / 2 + 1);
}
BENCHMARK(BM_DeleteMiddleCard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteLastCard(benchmark::State& state)
{
    deleteOne(state, kCards);
}
BENCHMARK(BM_DeleteLastCard)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench_data::runBenchmarks(argc, argv);
}
