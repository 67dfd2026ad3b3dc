#pragma once

#include <QString>

// The maker of the program: fixed texts of the application, kept here alone so the windows,
// their links and the help document all name the same maker.
namespace maker {

// The maker's web page, opened from the start screen's web-address strip and the splash window.
inline QString webAddress()
{
    return QStringLiteral("https://www.albumero.it");
}

// Where the information window's link writes to.
inline QString emailAddress()
{
    return QStringLiteral("info@albumero.it");
}

// Shown after the product name in the splash window's caption and on the help document.
inline QString name()
{
    return QStringLiteral("Zuzavizu Dararuza");
}

} // namespace maker
