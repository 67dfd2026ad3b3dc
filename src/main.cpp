#include "core/FileSafety.h"
#include "core/Formats.h"
#include "gui/kit/Application.h"
#include "gui/start/AppWindows.h"

int main(int argc, char** argv)
{
    FileSafety::ignoreFileSizeSignal(); // a file-size limit fails the write, reported as a full disk
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the windows say when the application ends
    Application::installItalianTranslations();
    Formats::applyProcessFormats();
    AppWindows windows;
    windows.start();
    return app.exec();
}
