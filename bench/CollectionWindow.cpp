// The collection window on a generated album of 100 000 cards whose positions run over a
// numbering of 1 000 ("1-960, X1-X40"): opening it with every page ready (one reading of the
// album, completion, lists, statistics, charts), and one full repaint of the album grid.
#include "BenchSupport.h"
#include "core/collection/Numbering.h"
#include "gui/collection/AlbumGrid.h"
#include "gui/collection/Collezione.h"

#include <QApplication>
#include <QImage>

namespace {

// The generated cards, each at one position of the album: most of the numbers, the X series
// less often, a few cards outside the numbering.
QString collectionAlbum(int cards)
{
    const QString path = QDir(bench_data::folder()).filePath(QStringLiteral("Collezione_%1.alb").arg(cards));
    if (QFileInfo(path).size() != qint64(cards) * card::kRecordSize) {
        bench_data::writeArchive(path, cards, [](int i) {
            card::CardRecord r = bench_data::makeCard(i);
            const unsigned h = unsigned(i) * 2654435761u;
            if (h % 50 == 0)
                r[card::Periodo] = QStringLiteral("X%1").arg(h / 50 % 40 + 1);
            else if (h % 97 == 0)
                r[card::Periodo] = QStringLiteral("Y%1").arg(h % 7);
            else
                r[card::Periodo] = QString::number(h / 3 % 1100 + 1); // some beyond 960: missing, outside
            return r;
        });
    }
    if (!collection::writeNumberingFile(path, QStringLiteral("1-960, X1-X40")))
        std::abort();
    return path;
}

void BM_CollectionWindowOpens(benchmark::State& state)
{
    bench::Sheet sheet;
    sheet.path = collectionAlbum(int(state.range(0)));
    sheet.name = QStringLiteral("Collezione");
    for (auto _ : state) {
        TfrmCollezione window(sheet, nullptr);
        window.show(); // reads the album and fills every page
        if (window.completion().overall.total != 1000)
            state.SkipWithError("the numbering was not read");
        state.PauseTiming();
        window.reject();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CollectionWindowOpens)->Arg(100000)->Unit(benchmark::kMillisecond);

// One full repaint of the grid's view (1 000 positions, about a third of them on screen).
void BM_AlbumGridRepaint(benchmark::State& state)
{
    QList<AlbumGrid::Section> sections(1);
    sections[0].title = QStringLiteral("Numeri");
    sections[0].completion = QStringLiteral("500 / 1000 (50,0 %)");
    for (int i = 1; i <= 1000; ++i)
        sections[0].cells.append({QString::number(i), i % 3});
    AlbumGrid grid;
    grid.resize(700, 404);
    grid.setSections(sections);
    grid.show();
    QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        grid.viewport()->render(&frame); // every visible cell drawn again
}
BENCHMARK(BM_AlbumGridRepaint)->Unit(benchmark::kMicrosecond);

// The same grid shown whole: every one of the 1 000 cells painted at once.
void BM_AlbumGridRepaintAllCells(benchmark::State& state)
{
    QList<AlbumGrid::Section> sections(1);
    for (int i = 1; i <= 1000; ++i)
        sections[0].cells.append({QString::number(i), i % 3});
    AlbumGrid grid;
    grid.resize(1400, 1100);
    grid.setSections(sections);
    grid.show();
    QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        grid.viewport()->render(&frame);
}
BENCHMARK(BM_AlbumGridRepaintAllCells)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
