#pragma once

#include "gui/kit/WindowFlow.h"

#include <memory>

class QWidget;
class TfrmPassword;
class TfrmApriCatalogo;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCreaCatalogo;
class TfrmCartoline;
namespace kit {
class FormWindow;
}

// The six long-lived working windows, created once in a fixed order and shown and hidden in
// turn. The password window is made at once and is the only one shown at start; the other
// five are made together, in their order, when one of them is first needed, so the program
// starts as quickly as a single window. Companion windows are created per use by their
// opener and are not held here.
class AppWindows : public kit::WindowFlow
{
public:
    AppWindows();
    ~AppWindows() override;
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the password window, the only visible window at start.
    void start();

    // Moves from one working window to the next: shows the target first, then hides the
    // current one. Nothing is destroyed.
    static void switchTo(kit::FormWindow& from, kit::FormWindow& to);

    // kit::WindowFlow
    void showStartScreen(kit::FormWindow& from) override;
    void openArchive(kit::FormWindow& from, const QString& path, const QString& name) override;

    // Ends the application: asks the event loop to stop.
    void quit();
    bool quitRequested() const { return m_quitRequested; }

    TfrmPassword& password() { return *m_password; }
    TfrmApriCatalogo& archiveList() { return (buildTheOthers(), *m_archiveList); }
    TfrmAvvio& startScreen() { return (buildTheOthers(), *m_startScreen); }
    TfrmCambiaPassword& changePassword() { return (buildTheOthers(), *m_changePassword); }
    TfrmCreaCatalogo& archiveCreation() { return (buildTheOthers(), *m_archiveCreation); }
    TfrmCartoline& editor() { return (buildTheOthers(), *m_editor); }

private:
    // Makes the five windows after the password window, once.
    void buildTheOthers();

    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmApriCatalogo> m_archiveList;
    std::unique_ptr<TfrmAvvio> m_startScreen;
    std::unique_ptr<TfrmCambiaPassword> m_changePassword;
    std::unique_ptr<TfrmCreaCatalogo> m_archiveCreation;
    std::unique_ptr<TfrmCartoline> m_editor;
    bool m_quitRequested = false;
};
