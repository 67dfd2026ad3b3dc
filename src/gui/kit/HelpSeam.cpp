#include "gui/kit/HelpSeam.h"

#include "gui/help/Guida.h"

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
    TfrmGuida window(opener);
    window.showTopic(topic);
    window.exec();
}

void setForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace HelpSeam
