#include "gui/kit/HelpSeam.h"

namespace HelpSeam {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}
} // namespace

void open(QWidget* opener, help::Topic topic)
{
    if (responder()) {
        responder()(opener, topic);
        return;
    }
    // The help window is not part of the program yet: nothing opens.
    (void)opener;
    (void)topic;
}

void setForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace HelpSeam
