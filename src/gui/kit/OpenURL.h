#pragma once

#include <QString>
#include <functional>

// Hands a document path, a web address or a mailto link to the desktop, which opens it
// with the program the collector has chosen. Returns false when the desktop took nothing
// (no program opens that kind of document); callers that need not tell ignore it.
class TMisc
{
public:
    static bool Open(const QString& sCommand);

    // Tests record the texts instead of opening anything, and say whether the desktop took
    // each; an empty function restores the real behaviour.
    static void setForTesting(std::function<bool(const QString&)> recorder);
};
