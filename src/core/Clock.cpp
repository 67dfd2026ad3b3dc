/*
 * Returns the fixed test date-time while it is valid, otherwise the system's current local time.
 */
#include "core/Clock.h"

namespace Clock {

namespace {
QDateTime& fixed()
{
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

} // namespace Clock
