#pragma once

// What the benchmark programs share: a large archive written fast, a card sheet without
// the editor, and a main that gives the windows an application off screen.
#include "core/archive/CardRecord.h"
#include "support/gui/FakeCardSheet.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace bench {

using Sheet = FakeCardSheet;

// Writes `cards` records made by `make(i)` (i from 1) in large blocks.
inline void writeArchive(const QString& path, int cards, const std::function<card::CardRecord(int)>& make)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray block;
    for (int i = 1; i <= cards; ++i) {
        block += card::encodeRecord(make(i));
        if (block.size() > (8 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    if (file.write(block) != block.size() || !file.flush())
        std::abort();
}

// Runs the registered benchmarks; `prepare` makes fixtures before any timing.
inline int run(int argc, char** argv, const std::function<void()>& prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
