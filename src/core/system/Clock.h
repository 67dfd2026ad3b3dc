#pragma once

#include <QDateTime>

// The date and time the program prints on its reports. A test fixes it; an invalid
// date-time goes back to the real clock.
namespace clock_seam {
QDateTime now();
void setForTesting(const QDateTime& at);
} // namespace clock_seam
