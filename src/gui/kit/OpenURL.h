#pragma once

#include <QString>
#include <functional>

// Hands a document path, a web address or a mailto link to the desktop, which opens it
// with the program the collector has chosen. The outcome is not examined.
class TMisc
{
public:
    static void Open(const QString& sCommand);

    // Tests record the texts instead of opening anything; an empty function restores
    // the real behaviour.
    static void setForTesting(std::function<void(const QString&)> recorder);
};
