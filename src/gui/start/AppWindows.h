#pragma once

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

// The six long-lived working windows, created once in a fixed order (the password window
// first) and shown and hidden in turn. Companion windows are created per use by their
// opener and are not held here.
class AppWindows
{
public:
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the password window, the only visible window at start.
    void start();

    // Moves from one working window to the next: shows the target first, then hides the
    // current one. Nothing is destroyed.
    static void switchTo(kit::FormWindow& from, kit::FormWindow& to);

    // Ends the application: asks the event loop to stop.
    void quit();
    bool quitRequested() const { return m_quitRequested; }

    TfrmPassword& password() { return *m_password; }
    TfrmApriCatalogo& archiveList() { return *m_archiveList; }
    TfrmAvvio& startScreen() { return *m_startScreen; }
    TfrmCambiaPassword& changePassword() { return *m_changePassword; }
    TfrmCreaCatalogo& archiveCreation() { return *m_archiveCreation; }
    TfrmCartoline& editor() { return *m_editor; }

private:
    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmApriCatalogo> m_archiveList;
    std::unique_ptr<TfrmAvvio> m_startScreen;
    std::unique_ptr<TfrmCambiaPassword> m_changePassword;
    std::unique_ptr<TfrmCreaCatalogo> m_archiveCreation;
    std::unique_ptr<TfrmCartoline> m_editor;
    bool m_quitRequested = false;
};
