#pragma once

#include "core/system/Clock.h"
#include "core/system/FileSafety.h"

#include <QDateTime>

// Fixes the clock for as long as it lives.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& at) { clock_seam::setForTesting(at); }
    ~FixedClock() { clock_seam::setForTesting({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// Shortens a writer's wait for the lock while it lives.
class WriterPatience
{
public:
    explicit WriterPatience(std::chrono::milliseconds patience) { file_safety::setWriterPatienceForTesting(patience); }
    ~WriterPatience() { file_safety::setWriterPatienceForTesting({}); }
    WriterPatience(const WriterPatience&) = delete;
    WriterPatience& operator=(const WriterPatience&) = delete;
};
