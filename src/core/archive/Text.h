#pragma once

#include <QString>

// Text rules shared by every part of the program.
namespace text {

// Removes every character with code 32 or less from both ends.
QString trimmed(const QString& s);

// Turns the 26 ASCII letters a-z into capitals; every other character, accented
// letters included, stays as it is.
QString upperAZ(const QString& s);

// Compares two texts ignoring the case of the ASCII letters only.
bool equalFoldAZ(const QString& a, const QString& b);

} // namespace text
