#include "gui/start/AppWindows.h"

#include "gui/start/Avvio.h"
#include "gui/start/CambiaPassword.h"
#include "gui/start/Password.h"
#include "gui/catalogue/ApriCatalogo.h"
#include "gui/catalogue/CreaCatalogo.h"
#include "gui/editor/Cartoline.h"

#include <QCoreApplication>

AppWindows::AppWindows()
{
    // Creation order matters: the password window is the main window, and the archive
    // list window is the first to set the process-wide formats.
    m_password = std::make_unique<TfrmPassword>(*this);
    m_archiveList = std::make_unique<TfrmApriCatalogo>(*this);
    m_startScreen = std::make_unique<TfrmAvvio>(*this);
    m_changePassword = std::make_unique<TfrmCambiaPassword>(*this);
    m_archiveCreation = std::make_unique<TfrmCreaCatalogo>(*this);
    m_editor = std::make_unique<TfrmCartoline>(*this);
}

AppWindows::~AppWindows() = default;

void AppWindows::start()
{
    m_password->showWindow();
}

void AppWindows::switchTo(kit::FormWindow& from, kit::FormWindow& to)
{
    to.showWindow();
    from.hide();
}

void AppWindows::quit()
{
    m_quitRequested = true;
    QCoreApplication::quit();
}
