/*
 * Keeps one process-wide stored date-time that now() prefers over the real clock.
 */
#include "core/system/Clock.h"

namespace clock_seam {

namespace {
QDateTime& fixed()
{
    // Default-constructed, hence invalid: the real clock is used until a test stores one.
    static QDateTime at;
    return at;
}
} // namespace

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

void setForTesting(const QDateTime& at)
{
    fixed() = at;
}

} // namespace clock_seam
