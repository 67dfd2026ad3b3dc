#pragma once

// What the benchmark programs share: a large archive written fast, a card sheet without
// the editor, and a main that gives the windows an application off screen.
#include "BenchData.h"
#include "core/archive/CardRecord.h"
#include "support/gui/FakeCardSheet.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace bench {

using Sheet = FakeCardSheet;

using bench_data::writeArchive;

// Runs the registered benchmarks; `prepare` makes fixtures before any timing.
inline int run(int argc, char** argv, const std::function<void()>& prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (prepare)
        prepare();
    return bench_data::runBenchmarks(argc, argv);
}

} // namespace bench
