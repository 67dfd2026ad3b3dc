#pragma once

#include <QString>

// Fixed texts about the maker of the program.
namespace maker {

// The maker's web page, opened from the start screen's web-address strip.
inline QString webAddress()
{
    return QStringLiteral("https://www.albumero.it");
}

} // namespace maker
