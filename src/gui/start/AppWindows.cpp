/*
 * Owns every application window. The password window is made at construction; buildTheOthers makes
 * the rest once. switchTo moves from one window to another, and the helpers route to the start
 * screen or to the editor with an archive set.
 */
#include "gui/start/AppWindows.h"

#include "gui/catalogue/ApriCatalogo.h"
#include "gui/catalogue/CreaCatalogo.h"
#include "gui/editor/Cartoline.h"
#include "gui/help/Guida.h"
#include "gui/start/Avvio.h"
#include "gui/start/CambiaPassword.h"
#include "gui/start/Password.h"

#include <QCoreApplication>

AppWindows::AppWindows()
{
    TfrmGuida::installAsHelpWindow();
    // The password window is made first: it is the main window, the one shown at start.
    m_password = std::make_unique<TfrmPassword>(*this);
}

void AppWindows::buildTheOthers()
{
    // m_editor is made last, so once it exists all the others do too; later calls do nothing.
    if (m_editor)
        return;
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
    // The target is shown before the source is hidden, so one of the two is visible throughout.
    to.showWindow();
    from.hide();
}

void AppWindows::showStartScreen(kit::FormWindow& from)
{
    switchTo(from, startScreen());
}

void AppWindows::openArchive(kit::FormWindow& from, const QString& path, const QString& name)
{
    // The editor gets the archive before it is shown.
    editor().setArchive(path, name);
    switchTo(from, editor());
}

void AppWindows::quit()
{
    // The flag is set before the event loop is told to end.
    m_quitRequested = true;
    QCoreApplication::quit();
}
