#include "app/AppWindows.h"

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Password.h"
#include "catalogue/ApriCatalogo.h"
#include "catalogue/CreaCatalogo.h"
#include "editor/Cartoline.h"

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
