#pragma once

#include <optional>
#include <thread>

// Whether a second thread is worth starting for work that splits in two: only with a second
// processor to run it, else the two would take turns on one and only add their handover.
// Every such split in the core asks here, and runs its other half on a std::jthread, which is
// waited for however the calling half ends (an exception included). Work taken off a window's
// thread goes through kit::runInBackground instead (gui/kit/Background.h).
namespace threads {

inline bool secondThreadWorthIt()
{
    return std::thread::hardware_concurrency() >= 2;
}

// Runs work(first, end, half) over the range [from, to): in two halves at once, the first
// (half 0) on the calling thread and the second (half 1) on a std::jthread, when the range
// holds at least `worth` items and a second thread is worth it; else whole as half 0. Each
// half keeps what it finds apart, so that the caller joins them in order.
template <class Work>
void inTwoHalves(long long from, long long to, long long worth, Work&& work)
{
    const long long middle = to - from >= worth && secondThreadWorthIt() ? from + (to - from) / 2 : to;
    std::optional<std::jthread> second;
    if (middle < to)
        second.emplace([&] { work(middle, to, 1); });
    work(from, middle, 0);
}

} // namespace threads
