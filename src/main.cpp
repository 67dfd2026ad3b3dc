#include "app/AppWindows.h"
#include "app/Formats.h"
#include "ui/Application.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the windows say when the application ends
    Formats::applyProcessFormats();
    AppWindows windows;
    windows.start();
    return app.exec();
}
