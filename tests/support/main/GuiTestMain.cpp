// The window test programs run with the program's own application object.
#include "support/main/TestRunner.h"

#include "gui/kit/Application.h"

int main(int argc, char** argv)
{
    testing_support::useOffscreenByDefault();
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Application::installItalianTranslations();
    return testing_support::runRegisteredTests(app);
}
