// Start-up to the password window (the six long-lived windows built, the password window shown
// and drawn), against a plain Qt window with a label and a button made with the same libraries.
// The first iteration of a process pays for loading fonts and plugins: bench/compare.sh runs
// the "first" benchmarks once per fresh process; the others repeat in one process.
#include "BenchSupport.h"
#include "core/values/ProcessFormats.h"
#include "core/system/ProgramFolder.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Password.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

void plainWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Finestra"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Parola chiave:"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("Entra"), &window));
    window.resize(600, 400);
    window.show();
    window.repaint();
}

void passwordWindow()
{
    process_formats::applyProcessFormats();
    AppWindows windows;
    windows.start();
    windows.password().repaint();
}

void BM_PlainWindowFirst(benchmark::State& state)
{
    for (auto _ : state)
        plainWindow();
}
BENCHMARK(BM_PlainWindowFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PasswordWindowFirst(benchmark::State& state)
{
    for (auto _ : state)
        passwordWindow();
}
BENCHMARK(BM_PasswordWindowFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainWindow(benchmark::State& state)
{
    for (auto _ : state)
        plainWindow();
}
BENCHMARK(BM_PlainWindow)->Unit(benchmark::kMillisecond);

void BM_PasswordWindow(benchmark::State& state)
{
    for (auto _ : state)
        passwordWindow();
}
BENCHMARK(BM_PasswordWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    program_folder::setForTesting(folder.path() + u'/');
    return bench::run(argc, argv);
}
