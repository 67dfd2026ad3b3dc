#pragma once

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

} // namespace threads
