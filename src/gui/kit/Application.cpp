#include "gui/kit/Application.h"

#include "gui/kit/Notices.h"

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Notices::show(activeWindow(), Notices::Kind::Error, Notices::Buttons::Ok, QString::fromUtf8(e.what()));
    } catch (...) {
        Notices::show(activeWindow(), Notices::Kind::Error, Notices::Buttons::Ok,
                      QStringLiteral("Errore imprevisto."));
    }
    return false;
}
