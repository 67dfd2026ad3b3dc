/*
 * Runs the change-password window: three masked boxes for the old password, the new one and its
 * confirmation, with OK enabled only while all three hold non-blank text. OK checks the old
 * password against the store, then compares the two new entries, and stores the new one only when
 * both checks pass. The window is long-lived, so showEvent empties the boxes each time it appears,
 * and closeEvent, reached by Chiudi, by a successful change or by the desktop, always brings the
 * password window back through comeBack.
 */
#include "gui/start/CambiaPassword.h"

#include "core/access/PasswordStore.h"
#include "core/text/Text.h"
#include "gui/kit/Notices.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Password.h"
#include "gui/start/PasswordBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Shown through notices::plain: the wrong-old and not-confirmed messages after a failed check, the
// error message when the store fails to read or write, the success message just before the window
// closes.
const QString kWrongOld = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString kChanged = QStringLiteral("Modifica della password completata con successo.");
const QString kChangeError = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica "
                                            "della password. Si consiglia di reinstallare il software.");
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(AppWindows& windows)
    : kit::FormWindow(
          {QStringLiteral(" Cambia password"), QSize(411, 418), QSize(385, 390), kit::WindowKind::FixedDialog}),
      m_windows(windows)
{
    QWidget* p = panel();
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(12);

    new kit::Shape(p, QStringLiteral("bkgLogo"), QRect(8, 8, 369, 334), QColor::fromRgba(kit::kSteelBlue), Qt::white);
    kit::place<TfrmCambiaPassword>(this, p, QStringLiteral("app"),
                                   {{"imgLogo", QRect(16, 16, 353, 148), "logo_cambia"}});

    // For the first row, top 172 puts the label at y 172, the box at 193 to 215 and its frame at
    // 189 to 219, so the frame rings the box by 4 pixels on each side; rows lie 56 apart.
    struct Row
    {
        const char* label;
        const char* box;
        const char* frame;
        const char* caption;
        int top; // of the label; the box lies 21 below it, its frame 17 below it
    };
    const Row rows[] = {
        {"lblRigo05", "txtPasswordOld", "effPasswordOld", "Vecchia password:", 172},
        {"lblRigo06", "txtPasswordNew", "effPasswordNew", "Nuova password:", 228},
        {"lblRigo07", "txtConferma", "effConferma", "Conferma nuova password:", 284},
    };
    QLineEdit* boxes[3];
    // Each box gets the filter for Enter and the signal that keeps OK's state current.
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        kit::label(p, QString::fromLatin1(r.label), QPoint(16, r.top), QString::fromUtf8(r.caption), verdana);
        boxes[i] = password_kit::box(p, QString::fromLatin1(r.box), QRect(16, r.top + 21, 353, 22));
        new kit::FocusFrame(p, QString::fromLatin1(r.frame), QRect(12, r.top + 17, 361, 30), boxes[i]);
        boxes[i]->installEventFilter(this);
        connect(boxes[i], &QLineEdit::textChanged, this, &TfrmCambiaPassword::updateOk);
    }
    // The order of the rows is the order of the Enter ring in eventFilter.
    m_txtPasswordOld = boxes[0];
    m_txtPasswordNew = boxes[1];
    m_txtConferma = boxes[2];

    auto* cmdEsci = kit::button(p, QStringLiteral("cmdEsci"), QRect(8, 350, 146, 32), QStringLiteral("Chiudi"));
    m_cmdOK = kit::button(p, QStringLiteral("cmdOK"), QRect(232, 350, 146, 32), QStringLiteral("OK"));
    // Starts disabled; updateOk turns it on once all three boxes hold non-blank text.
    m_cmdOK->setEnabled(false);
    // A hidden label, emptied each time the window is shown.
    m_lblMemory = kit::label(p, QStringLiteral("lblMemory"), QPoint(0, 0), QString());
    m_lblMemory->hide();

    // Chiudi goes through close(), so it too reaches closeEvent and the return to the password
    // window.
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
}

// The window is made once and reused, so every showing starts from empty boxes with the
// old-password box focused.
void TfrmCambiaPassword::showEvent(QShowEvent* event)
{
    kit::FormWindow::showEvent(event);
    m_txtPasswordOld->clear();
    m_txtPasswordNew->clear();
    m_txtConferma->clear();
    m_lblMemory->clear();
    activateWindow();
    m_txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent* event)
{
    // Whatever closes the window, the password window comes back first, then this one goes.
    m_txtPasswordOld->clear();
    m_txtPasswordNew->clear();
    m_txtConferma->clear();
    // Shown before this window goes, the same order switchTo keeps, so there is never a moment
    // with no window on screen.
    m_windows.password().comeBack();
    event->accept();
}

bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event)
{
    // The ring runs old, new, confirmation, then back to old.
    QLineEdit* const ring[] = {m_txtPasswordOld, m_txtPasswordNew, m_txtConferma};
    // Enter walks the three boxes in a ring; it never runs the change.
    if (kit::returnMovesOn(watched, event, ring))
        return true;
    // Key releases in any of the three boxes also refresh OK, besides the textChanged signal.
    if (std::find(std::begin(ring), std::end(ring), watched) != std::end(ring)) {
        if (event->type() == QEvent::KeyRelease)
            updateOk();
    }
    return kit::FormWindow::eventFilter(watched, event);
}

void TfrmCambiaPassword::updateOk()
{
    // Blank means empty after trimming: a box holding only "   " keeps OK disabled.
    m_cmdOK->setEnabled(!text::trimmed(m_txtPasswordOld->text()).isEmpty() &&
                        !text::trimmed(m_txtPasswordNew->text()).isEmpty() &&
                        !text::trimmed(m_txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::cmdOKClick()
{
    try {
        // A failed read throws ReadError, caught below.
        if (!password_store::matches(m_txtPasswordOld->text())) {
            notices::plain(this, kWrongOld);
            // Only the old box is emptied; the two new entries are kept.
            m_txtPasswordOld->clear();
            m_txtPasswordOld->setFocus();
            return;
        }
        // Letter case counts here, although both texts would be stored alike.
        if (text::trimmed(m_txtPasswordNew->text()) != text::trimmed(m_txtConferma->text())) {
            // Both new boxes are emptied and the focus goes to the first of them, so both values
            // are typed again.
            notices::plain(this, kNotConfirmed);
            m_txtPasswordNew->clear();
            m_txtConferma->clear();
            m_txtPasswordNew->setFocus();
            return;
        }
        // Whichever error matches or store throws ends in the same message; the window then stays
        // open with its boxes as they were.
        password_store::store(m_txtPasswordNew->text());
    } catch (const password_store::ReadError&) {
        notices::plain(this, kChangeError);
        return;
    } catch (const password_store::WriteError&) {
        notices::plain(this, kChangeError);
        return;
    }
    // close() runs closeEvent, which empties the boxes and brings the password window back.
    notices::plain(this, kChanged);
    close();
}
