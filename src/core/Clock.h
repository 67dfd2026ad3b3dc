#pragma once

#include <QDateTime>

// The date and time the program prints on its reports. A test fixes it; an invalid
// date-time goes back to the real clock.
namespace Clock {
QDateTime now();
void setForTesting(const QDateTime& at);
} // namespace Clock
