#include "gui/start/AppWindows.h"
#include "core/Formats.h"
#include "gui/kit/Application.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the windows say when the application ends
    Formats::applyProcessFormats();
    AppWindows windows;
    windows.start();
    return app.exec();
}
