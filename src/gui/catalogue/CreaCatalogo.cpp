/*
 * Creates a new, empty archive file in the program folder from a name typed into a single line
 * field. The constructor lays out the pictures, the field and the buttons. Key presses of
 * characters the archive folder filters out are swallowed before they reach the field. The confirm
 * button runs its checks in a fixed order (empty, refused name, length, name already taken) before
 * creating the file. However the window closes, closeEvent hands control back to the start screen
 * through the shared window flow.
 */
#include "gui/catalogue/CreaCatalogo.h"

#include "core/values/ProcessFormats.h"
#include "core/system/ProgramFolder.h"
#include "core/archive/ArchiveFolder.h"
#include "core/text/Text.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString kNoName = QStringLiteral("Attenzione: per creare l'archivio di figurine è necessario indicarne il nome.");
const QString kNameUsed = QStringLiteral(
    "Attenzione: il nome dell'archivio di figurine indicato è già stato utilizzato in precedenza.\r\n\r\n"
    "Inserire un nome diverso oppure, se si desidera aprire un archivio di figurine già creato, premere il "
    "pulsante Apri archivio esistente.");
const QString kCreated =
    QStringLiteral("Il file relativo al nuovo archivio di figurine è stato creato con successo.\r\n\r\n"
                   "E' ora possibile visualizzarlo nell'elenco degli archivi esistenti.");
// The archive and its photo files are named after the archive: a name the file system
// cannot hold in them is refused here rather than failing at every save.
const QString kNameTooLong =
    QStringLiteral("Attenzione: il nome dell'archivio di figurine indicato è troppo lungo.\r\n\r\n"
                   "Inserire un nome più breve (le lettere accentate occupano più spazio delle altre).");
const QString kNameRefused =
    QStringLiteral("Attenzione: il nome dell'archivio di figurine indicato non è valido.\r\n\r\n"
                   "Il nome non può essere \".\" o \"..\" e non può contenere caratteri di controllo né i caratteri "
                   "\" * / : < > ? \\ ° Ç Ñ ç ñ.");

} // namespace

TfrmCreaCatalogo::TfrmCreaCatalogo(kit::WindowFlow& flow)
    : kit::FormWindow({QStringLiteral(" Albumero - Creazione archivio figurine"), QSize(1016, 713), QSize(995, 692),
                       kit::WindowKind::Maximised, QColor::fromRgba(0xFF427AA8)}),
      m_flow(flow)
{
    process_formats::applyProcessFormats();
    QWidget* p = panel();

    // The first place call adds the decorative pictures; the second one, below, adds the three
    // clickable ones, each bound to its slot by member pointer.
    kit::place<TfrmCreaCatalogo>(this, p, QStringLiteral("catalogue"),
                                 {
                                     {"icoIstruzioni", QRect(154, 28, 672, 100), "istruzioni"},
                                     {"icoIcona02", QRect(146, 154, 262, 492), "laterale"},
                                     {"icoMano", QRect(692, 154, 30, 58), "mano"},
                                 });
    new kit::Shape(p, QStringLiteral("bkgFile"), QRect(418, 220, 566, 78), QColor::fromRgba(kit::kSteelBlue),
                   Qt::white);

    m_txtFile = new QLineEdit(p);
    m_txtFile->setObjectName(QStringLiteral("txtFile"));
    m_txtFile->setGeometry(438, 240, 526, 34);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(16);
    verdana.setBold(true);
    m_txtFile->setFont(verdana);
    // The cap limits what can be typed, but nameFits is still checked on confirm, since what the
    // file system can hold depends on the folder path as well as the name.
    m_txtFile->setMaxLength(250);
    kit::applyFieldHighlight(m_txtFile);
    // The filter sees the field's key presses before the field does, which is how filtered
    // characters are kept out while typing.
    m_txtFile->installEventFilter(this);

    kit::place<TfrmCreaCatalogo>(
        this, p, QStringLiteral("catalogue"),
        {
            {"imgGuida", QRect(946, 152, 29, 28), "app/guida", &TfrmCreaCatalogo::imgGuidaClick},
            {"btnAnnulla", QRect(436, 603, 258, 45), "annulla", &TfrmCreaCatalogo::btnAnnullaClick},
            {"btnApplica", QRect(710, 603, 258, 45), "applica", &TfrmCreaCatalogo::btnApplicaClick},
        });
    // The tooltips are found by object name, so these names must match the ones given to place()
    // above.
    findChild<kit::Picture*>(QStringLiteral("btnApplica"))->setToolTip(QStringLiteral("Applica e chiudi"));
    findChild<kit::Picture*>(QStringLiteral("btnAnnulla"))->setToolTip(QStringLiteral("Annulla"));
    // The label is kept hidden; btnApplicaClick still fills it with the native path of each
    // attempt.
    m_lblFile = kit::label(p, QStringLiteral("lblFile"), QPoint(428, 340), QString());
    m_lblFile->hide();
}

void TfrmCreaCatalogo::btnAnnullaClick()
{
    close();
}

void TfrmCreaCatalogo::showEvent(QShowEvent* event)
{
    kit::FormWindow::showEvent(event);
    // A new showing starts empty; the window coming back from the task bar keeps the name
    // typed so far.
    if (!event->spontaneous())
        m_txtFile->clear();
    // Whether the window is new or restored, it is brought forward with the cursor in the name
    // field.
    activateWindow();
    m_txtFile->setFocus();
}

void TfrmCreaCatalogo::closeEvent(QCloseEvent* event)
{
    // The close is always accepted, so the start screen comes back every time this window closes.
    event->accept();
    m_flow.showStartScreen(*this);
}

bool TfrmCreaCatalogo::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the name field are looked at; every other event goes to the base filter.
    if (watched == m_txtFile && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only a single typed character is tested; pasted text raises no key press here, so the
        // isSafeName check in btnApplicaClick covers names that arrive that way.
        if (typed.size() == 1 && archive_folder::isFilteredCharacter(typed.at(0)))
            return true; // swallowed: nothing is typed
    }
    return kit::FormWindow::eventFilter(watched, event);
}

void TfrmCreaCatalogo::btnApplicaClick()
{
    // The previous attempt's path is cleared, so a refusal before the path is known leaves the
    // label empty.
    m_lblFile->clear();
    // Every check and the file name all use this same trimmed text.
    const QString name = text::trimmed(m_txtFile->text());
    if (name.isEmpty()) {
        notices::warning(this, kNoName);
        m_txtFile->setFocus();
        return;
    }
    // Characters and reserved names are checked first, so the length is measured only for names
    // made of allowed characters.
    if (!archive_folder::isSafeName(name)) {
        notices::warning(this, kNameRefused);
        m_txtFile->setFocus();
        return;
    }
    if (!archive_folder::nameFits(program_folder::path(), name)) {
        notices::warning(this, kNameTooLong);
        m_txtFile->setFocus();
        return;
    }
    // For example, the name Calcio gives Calcio followed by kExtension, placed in the program
    // folder.
    const QString fileName = name + archive_folder::kExtension;
    const QString path = program_folder::file(fileName);
    m_lblFile->setText(QDir::toNativeSeparators(path));
    // The taken check gets the full file name with its extension; unlike the earlier refusals, it
    // leaves the path label set and does not move the focus.
    if (archive_folder::nameTaken(program_folder::path(), fileName)) {
        notices::warning(this, kNameUsed);
        return;
    }

    // createEmpty reports why it failed through error, and that text is shown as given.
    QString error;
    if (!archive_folder::createEmpty(path, &error)) {
        // The window stays as it was, with the name typed, for another try.
        notices::errorReport(this, error);
        return;
    }

    // The window closes only after the file exists, and closing brings back the start screen.
    notices::information(this, kCreated);
    close();
}

void TfrmCreaCatalogo::imgGuidaClick()
{
    help_seam::open(this, help::Topic::Archives);
}
