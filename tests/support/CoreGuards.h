#pragma once

#include "core/Clock.h"

#include <QDateTime>

// Fixes the clock for as long as it lives.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& at) { Clock::setForTesting(at); }
    ~FixedClock() { Clock::setForTesting({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};
