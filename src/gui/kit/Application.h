#pragma once

#include <QApplication>

// The application object of the program and of the window tests. Failures never travel
// through it as exceptions: each is caught where the collector's action is handled and
// shown through the notices (notices::errorReport), so the window stays as it was.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);

    // Loads Qt's own Italian texts (the buttons of message boxes, the print and file
    // dialogs), so the program speaks Italian whatever the system's language. True when
    // they were found.
    static bool installItalianTranslations();
};
