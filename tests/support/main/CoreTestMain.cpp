// The core's test programs: a GUI application object (images, fonts and PDF writing need
// one) without the widget library.
#include "support/main/TestRunner.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    testing_support::useOffscreenByDefault();
    QGuiApplication app(argc, argv);
    return testing_support::runRegisteredTests(app);
}
