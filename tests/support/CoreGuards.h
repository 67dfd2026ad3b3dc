#pragma once

#include "core/Clock.h"
#include "core/FileSafety.h"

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

// Shortens a writer's wait for the lock while it lives.
class WriterPatience
{
public:
    explicit WriterPatience(std::chrono::milliseconds patience) { FileSafety::setWriterPatienceForTesting(patience); }
    ~WriterPatience() { FileSafety::setWriterPatienceForTesting({}); }
    WriterPatience(const WriterPatience&) = delete;
    WriterPatience& operator=(const WriterPatience&) = delete;
};
