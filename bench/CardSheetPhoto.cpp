// The card sheet with a 12000 x 9000 front photo: filling the template (which reduces the
// photo to the template's resolution) and printing the page to PDF. Besides the time, each
// run reports how far resident memory rose above what it was before (peak_extra_MB): the
// photo itself is held by the caller, so anything near its size would be a second copy.
// For comparison, Qt's own smooth scaling of the same photo in one piece.
#include "BenchSupport.h"
#include "core/print/CardSheetTemplate.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>

namespace {

long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

// Resets the peak resident size to the current one (Linux), so VmHWM measures one action.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QImage& photo(QImage::Format format)
{
    static QImage rgb, grey;
    QImage& p = format == QImage::Format_Grayscale8 ? grey : rgb;
    if (p.isNull()) {
        p = QImage(12000, 9000, format);
        p.fill(Qt::darkCyan);
    }
    return p;
}

void measure(benchmark::State& state, const std::function<void()>& action)
{
    double peakExtraMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const long before = statusKb("VmRSS:");
        state.ResumeTiming();
        action();
        state.PauseTiming();
        peakExtraMb = std::max(peakExtraMb, (statusKb("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["peak_extra_MB"] = peakExtraMb;
}

void BM_FillAndPrint(benchmark::State& state)
{
    const QImage& front = photo(QImage::Format(state.range(0)));
    measure(state, [&] {
        CardSheetValues values;
        values.archiveName = QStringLiteral("Calciatori 1970");
        values.frontPhoto = front;
        CardSheetTemplate sheet;
        sheet.fill(values);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        if (!sheet.print(writer))
            state.SkipWithError("the card sheet was not printed");
        benchmark::DoNotOptimize(pdf.size());
    });
}
BENCHMARK(BM_FillAndPrint)
    ->Arg(QImage::Format_RGB32)
    ->Arg(QImage::Format_Grayscale8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_QtSmoothScaleInOnePiece(benchmark::State& state)
{
    const QImage& front = photo(QImage::Format(state.range(0)));
    measure(state, [&] {
        const QImage reduced = front.scaled(1906, 1429, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(reduced.constBits());
    });
}
BENCHMARK(BM_QtSmoothScaleInOnePiece)
    ->Arg(QImage::Format_RGB32)
    ->Arg(QImage::Format_Grayscale8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [] {
        photo(QImage::Format_RGB32);
        photo(QImage::Format_Grayscale8);
    });
}
