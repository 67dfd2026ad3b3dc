#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler is caught here and
// its text shown in an error message box; the window that raised it stays as it was.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
