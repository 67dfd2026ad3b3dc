// The collection window's data without a window, on generated albums of 10 000 to 300 000
// cards whose positions spread over a numbering of 1 000 positions (with doubles, spellings such
// as "x 07", cards outside the numbering and cards without a position): the one pass over the
// album, and everything the window shows from it.
#include "BenchData.h"
#include "core/collection/AlbumScan.h"
#include "core/collection/Completion.h"
#include "core/collection/Numbering.h"
#include "core/collection/Swaps.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

const QString kNumbering = QStringLiteral("1-960, X1-X30, 1A-10A");

// Card i of a generated album: the generated card with a position in the album.
card::CardRecord albumCard(int i)
{
    card::CardRecord r = bench_data::makeCard(i);
    const int h = int((quint32(i) * 2246822519u) >> 9);
    const int slot = h % 1100;
    QString position;
    if (i % 97 == 0)
        position = QString();
    else if (slot < 960)
        position = i % 7 == 0 ? QStringLiteral("0%1").arg(slot + 1) : QString::number(slot + 1);
    else if (slot < 990)
        position = i % 5 == 0 ? QStringLiteral("x %1").arg(slot - 959, 2, 10, QLatin1Char('0'))
                              : QStringLiteral("X%1").arg(slot - 959);
    else if (slot < 1000)
        position = QStringLiteral("%1a").arg(slot - 989);
    else
        position = QStringLiteral("Pagina %1").arg(slot - 999);
    r[card::Periodo] = position;
    return r;
}

QString album(int cards)
{
    const QString path = QDir(bench_data::folder()).filePath(QStringLiteral("Album_%1.alb").arg(cards));
    if (QFileInfo(path).size() != qint64(cards) * card::kRecordSize)
        bench_data::writeArchive(path, cards, albumCard);
    return path;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int cards : {10000, 100000, 300000})
        b->Arg(cards);
    b->Unit(benchmark::kMillisecond);
}

// The one pass: positions and statistics.
void BM_AlbumScan(benchmark::State& state)
{
    const QString path = album(int(state.range(0)));
    for (auto _ : state) {
        const collection::AlbumScan scan = collection::scanAlbum(path);
        benchmark::DoNotOptimize(scan.cards);
    }
}
BENCHMARK(BM_AlbumScan)->Apply(sizes);

// The same pass counting the card code instead, which every card of the generated albums has
// of its own: as many positions held as cards.
void BM_AlbumScanByCode(benchmark::State& state)
{
    const QString path = album(int(state.range(0)));
    for (auto _ : state) {
        const collection::AlbumScan scan = collection::scanAlbum(path, card::Catalogo);
        benchmark::DoNotOptimize(scan.holdings.size());
    }
}
BENCHMARK(BM_AlbumScanByCode)->Apply(sizes);

// What the window has ready when it opens: the one pass, the numbering read, the completion of
// every section, the mancolista and doppie texts, and the swaps with a friend's pasted lists.
void BM_CollectionWindowData(benchmark::State& state)
{
    const QString path = album(int(state.range(0)));
    QString friendMissing = QStringLiteral("Mancano: ");
    QString friendDoubles = QStringLiteral("Doppie: ");
    for (int n = 1; n <= 960; n += 3)
        friendMissing += QString::number(n) + u' ';
    for (int n = 2; n <= 960; n += 5)
        friendDoubles += QStringLiteral("%1 x2, ").arg(n);
    for (auto _ : state) {
        const collection::AlbumScan scan = collection::scanAlbum(path);
        const std::optional<collection::Numbering> numbering = collection::Numbering::parse(kNumbering);
        const collection::Completion completion = collection::complete(*numbering, scan);
        const QString missing = collection::missingText(*numbering, completion);
        const QString doubles = collection::doublesText(*numbering, completion);
        const collection::SwapAnswer swaps =
            collection::matchSwaps(*numbering, completion, collection::readPastedList(friendMissing, *numbering),
                                   collection::readPastedList(friendDoubles, *numbering));
        benchmark::DoNotOptimize(missing.size() + doubles.size() + swaps.giveText.size());
    }
}
BENCHMARK(BM_CollectionWindowData)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    return bench_data::runBenchmarks(argc, argv);
}
