#include "core/system/FileSafety.h"
#include "core/values/ProcessFormats.h"
#include "gui/kit/Application.h"
#include "gui/start/AppWindows.h"

int main(int argc, char** argv)
{
    file_safety::ignoreFileSizeSignal(); // a file-size limit fails the write, reported as a full disk
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the windows say when the application ends
    Application::installItalianTranslations();
    process_formats::applyProcessFormats();
    AppWindows windows;
    windows.start();
    return app.exec();
}
