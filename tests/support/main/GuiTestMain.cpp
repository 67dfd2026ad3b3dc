// The window test programs run with the program's own application object.
#include "support/main/TestRunner.h"

#include "gui/help/Guida.h"
#include "gui/kit/Application.h"

int main(int argc, char** argv)
{
    testing_support::useOffscreenByDefault();
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Application::installItalianTranslations();
    TfrmGuida::installAsHelpWindow(); // as the program's windows do when they are made
    return testing_support::runRegisteredTests(app);
}
