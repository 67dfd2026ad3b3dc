/*
 * Every message box goes through show(): when a test responder is installed it gets a Notice with
 * the same kind, buttons, text and default, and no box appears; otherwise a QMessageBox is built
 * with the kind's icon and the chosen buttons, run modally, and its result is mapped back to an
 * Answer. The fixed texts and the copy-not-taken helpers build their notices through the header's
 * inline wrappers, which all end in show(). setForTesting swaps the responder in one shared
 * static, so every later call sees the change.
 */
#include "gui/kit/Notices.h"

#include "core/copies/AlbumCopies.h"

#include <QMessageBox>

namespace notices {

namespace {
// A function-local static, built on first use, so a responder installed before any notice is shown
// is the one every notice finds.
Responder& responder()
{
    static Responder r;
    return r;
}

// Plain has no icon and falls through to NoIcon, as does any value outside the enum.
QMessageBox::Icon iconOf(Kind kind)
{
    switch (kind) {
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Information:
        return QMessageBox::Information;
    case Kind::Confirmation:
        return QMessageBox::Question;
    case Kind::Error:
        return QMessageBox::Critical;
    case Kind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// Used only to choose the default button; a value outside the enum gives NoButton, which leaves
// the choice to the toolkit.
QMessageBox::StandardButton buttonOf(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}
} // namespace

QString emptyArchiveText()
{
    return QStringLiteral("L'archivio non contiene nessuna scheda.");
}

QString copyNotWrittenText(const QString& reason)
{
    return QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere la copia di sicurezza dell'archivio "
                          "(%1), quindi l'operazione non \u00E8 stata eseguita: l'archivio \u00E8 rimasto com'era.")
        .arg(reason);
}

void copyNotTaken(QWidget* parent, bool albumUnreadable, const QString& reason)
{
    if (albumUnreadable)
        accessFailure(parent);
    else
        warning(parent, copyNotWrittenText(reason));
}

bool saidCopyNotTaken(QWidget* parent, const album_copies::Taken& copy)
{
    if (copy.ok())
        return false;
    // Only an AlbumUnreadable failure gives the access-failure error; every other failure gives
    // the warning carrying the copy's reason.
    copyNotTaken(parent, copy.failure == album_copies::Taken::Failure::AlbumUnreadable, copy.reason);
    return true;
}

QString accessFailureText()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                          "possedere i privilegi di scrittura nella cartella di installazione del programma.");
}

Answer show(QWidget* parent, Kind kind, Buttons buttons, const QString& text, std::optional<Answer> defaultAnswer)
{
    // With a responder nothing is shown and its answer is returned as it is, even one that is not
    // among the notice's buttons.
    if (responder())
        return responder()(Notice{kind, buttons, text, defaultAnswer});

    QMessageBox box(iconOf(kind), QStringLiteral("Albumero"), text, QMessageBox::NoButton, parent);
    // A caption without minimise or maximise box, as the program's fixed dialogs have.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only the three-button set names its Escape button; for the other sets QMessageBox chooses
    // its own.
    switch (buttons) {
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (defaultAnswer)
        box.setDefaultButton(buttonOf(*defaultAnswer));
    // Only Ok, Yes and No are mapped one to one; any other result, Cancel or a box closed without
    // a button, becomes Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void setForTesting(Responder r)
{
    // An empty function makes responder() false in show(), which brings back the real message
    // boxes.
    responder() = std::move(r);
}

} // namespace notices
