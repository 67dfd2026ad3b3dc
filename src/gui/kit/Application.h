#pragma once

#include <QApplication>

// The application object of the program and of the window tests. Failures never travel
// through it as exceptions: each is caught where the collector's action is handled and
// shown through the notices (Notices::errorReport), so the window stays as it was.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
};
