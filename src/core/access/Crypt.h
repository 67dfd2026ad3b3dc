#pragma once

#include <QString>
#include <stdexcept>

// A reversible stream scrambler over 8-bit character codes with a 16-bit running key,
// the form in which the installation ships the initial password. It hides a value from
// a casual look; it is not encryption (passwords the collector sets are stored hashed).
namespace scrambler {

class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Each character's code modulo 256, scrambled, as two upper-case hexadecimal digits.
QString Scramble(const QString& plain);

// The inverse of Scramble. Either case of digits is read; a last unpaired digit is
// ignored; a pair that is not two hexadecimal digits throws ConversionError.
QString Unscramble(const QString& hex);

} // namespace scrambler
