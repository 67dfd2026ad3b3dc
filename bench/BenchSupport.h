#pragma once

// What the benchmark programs share: a large archive written fast, a card sheet without
// the editor, and a main that gives the windows an application off screen.
#include "BenchData.h"
#include "core/archive/CardRecord.h"
#include "support/gui/FakeCardSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace bench {

using Sheet = FakeCardSheet;

using bench_data::writeArchive;

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets the event loop run until `rows` (the view that shows a window's rows) has been
// painted once more: the end of the window's first full paint after a command, since Qt
// paints everything a command left dirty in one pass. Returns false when nothing was painted
// within ten seconds.
inline bool waitForPaint(QWidget* rows)
{
    PaintCount count(rows);
    QElapsedTimer waited;
    waited.start();
    while (count.paints == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    return count.paints > 0;
}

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
