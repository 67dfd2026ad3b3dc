/*
 * Help requests go to a test responder when one is set, otherwise to the opener that setWindow
 * installed.
 */
#include "gui/kit/HelpSeam.h"

namespace help_seam {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}

Opener& window()
{
    static Opener w;
    return w;
}
} // namespace

void open(QWidget* opener, help::Topic topic)
{
    // A set responder takes the request alone; the real opener is not called.
    if (responder()) {
        responder()(opener, topic);
        return;
    }
    // With neither function set, the request does nothing.
    if (window())
        window()(opener, topic);
}

void setWindow(Opener opener)
{
    window() = std::move(opener);
}

void setForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace help_seam
