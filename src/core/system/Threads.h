#pragma once

#include <thread>

// Whether a second thread is worth starting for work that splits in two: only with a second
// processor to run it, else the two would take turns on one and only add their handover.
namespace threads {

inline bool secondThreadWorthIt()
{
    return std::thread::hardware_concurrency() >= 2;
}

} // namespace threads
