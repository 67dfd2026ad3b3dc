/*
 * Runs the first window: one masked box and an OK button that stays disabled while the box is
 * blank. OK, or Enter on a non-blank box, checks the text against the password store; a match
 * empties the box and moves to the start screen, a mismatch shows a message and empties it for
 * another try. "Cambia password" moves to the change-password window, which later calls comeBack,
 * and "Esci" or a desktop close ends the program.
 */
#include "gui/start/Password.h"

#include "core/access/PasswordStore.h"
#include "core/text/Text.h"
#include "gui/kit/Notices.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"
#include "gui/start/CambiaPassword.h"
#include "gui/start/PasswordBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The second message is shown when the store cannot be read; the window then stays as it is.
const QString kWrongPassword = QStringLiteral("Attenzione: password errata.");
const QString kReadingError = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura "
                                             "della password. Si consiglia di reinstallare il software.");
} // namespace

TfrmPassword::TfrmPassword(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero - Autenticazione"), QSize(388, 405), QSize(360, 378),
                       kit::WindowKind::FixedDialog}),
      m_windows(windows)
{
    QWidget* p = panel();
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(12);

    // The lighter inner panel drawn below lies inside this one, under the logo.
    new kit::Shape(p, QStringLiteral("bkgLogo"), QRect(8, 8, 344, 265), QColor::fromRgba(kit::kSteelBlue), Qt::white);
    kit::place<TfrmPassword>(this, p, QStringLiteral("app"), {{"imgLogo", QRect(16, 16, 328, 160), "logo_password"}});
    new kit::Shape(p, QStringLiteral("bkgRigo05"), QRect(16, 184, 328, 81), QColor::fromRgba(0xFF7DA9CD), Qt::white);
    kit::label(p, QStringLiteral("lblRigo05"), QPoint(36, 200), QStringLiteral("Immetti la password e premi OK."),
               verdana);
    m_txtPassword = password_kit::box(p, QStringLiteral("txtPassword"), QRect(36, 222, 230, 22));
    new kit::FocusFrame(p, QStringLiteral("effPassword"), QRect(32, 218, 238, 30), m_txtPassword);
    m_cmdOK = kit::button(p, QStringLiteral("cmdOK"), QRect(280, 216, 49, 33), QStringLiteral("OK"));
    // Enabled by updateOk once the box holds non-blank text.
    m_cmdOK->setEnabled(false);
    auto* cmdEsci = kit::button(p, QStringLiteral("cmdEsci"), QRect(8, 338, 146, 32), QStringLiteral("Esci"));
    auto* btnCambia = kit::button(p, QStringLiteral("btnCambiaPassword"), QRect(205, 338, 146, 32),
                                  QStringLiteral("Cambia password"));
    // A hidden label, emptied by comeBack.
    m_lblMemory = kit::label(p, QStringLiteral("lblMemory"), QPoint(0, 0), QString());
    m_lblMemory->hide();

    // The filter catches Enter in the box, which runs the same check as OK.
    m_txtPassword->installEventFilter(this);
    connect(m_txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::updateOk);
    connect(m_cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambia, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

// The box is emptied before the window shows, so no earlier text reappears.
void TfrmPassword::comeBack()
{
    m_txtPassword->clear();
    m_lblMemory->clear();
    showWindow();
    activateWindow();
    m_txtPassword->setFocus();
}

// Runs at every showing, so the box is focused whichever way the window appears.
void TfrmPassword::showEvent(QShowEvent* event)
{
    kit::FormWindow::showEvent(event);
    activateWindow();
    m_txtPassword->setFocus();
}

void TfrmPassword::closeEvent(QCloseEvent* event)
{
    // The window has no close box, but the desktop can still close it (a keyboard shortcut,
    // the task bar); as the first window it then ends the program, never leaving it running
    // with no window at all.
    event->accept();
    m_windows.quit();
}

bool TfrmPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtPassword) {
        // Enter is always consumed here; on a blank box it does nothing, matching the disabled OK
        // button.
        if (event->type() == QEvent::KeyPress && kit::isEnter(static_cast<QKeyEvent*>(event)->key())) {
            if (!text::trimmed(m_txtPassword->text()).isEmpty())
                cmdOKClick();
            return true;
        }
        if (event->type() == QEvent::KeyRelease)
            updateOk();
    }
    return kit::FormWindow::eventFilter(watched, event);
}

void TfrmPassword::updateOk()
{
    m_cmdOK->setEnabled(!text::trimmed(m_txtPassword->text()).isEmpty());
}

void TfrmPassword::cmdOKClick()
{
    bool correct = false;
    try {
        // Only a read error is caught here; the box then keeps its text.
        correct = password_store::matches(m_txtPassword->text());
    } catch (const password_store::ReadError&) {
        notices::plain(this, kReadingError);
        return;
    }
    if (correct) {
        // The typed password is not kept in a hidden window.
        m_txtPassword->clear();
        // The first call builds the five later windows together.
        AppWindows::switchTo(*this, m_windows.startScreen());
        return;
    }
    notices::plain(this, kWrongPassword);
    // The window stays, with the box emptied and focused for another try.
    m_txtPassword->clear();
    m_txtPassword->setFocus();
}

void TfrmPassword::cmdEsciClick()
{
    // Hidden first so the window goes at once; this path does not pass through closeEvent.
    hide();
    m_windows.quit();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    // The change-password window is shown and this one hidden; comeBack brings this one back when
    // that window closes.
    AppWindows::switchTo(*this, m_windows.changePassword());
}
