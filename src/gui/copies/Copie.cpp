/*
 * Dialog for the safety copies kept of each album in the program folder: pick an album, see its
 * copies, and restore one, open one as a new album, or delete one; it also exports an album with
 * its files to a .zip and imports one. The album box lists the folder's albums plus deleted ones
 * that still have copies, and its item data holds the bare name that album() and archivePath()
 * use. Changing the album refills m_copies and the grid from disk. Commands reach the chosen row
 * through selected() and copy its entry first, because restore and delete end with fillAlbums,
 * which rebuilds m_copies. Slow file work runs on the window's thread under a wait cursor.
 */
#include "gui/copies/Copie.h"

#include "core/archive/ArchiveFolder.h"
#include "core/copies/CollectionFile.h"
#include "core/copies/Restore.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace {

// Shown in the status line whenever setStatus receives an empty text.
const QString kHint =
    QStringLiteral("Le copie di sicurezza degli archivi, fatte prima di ogni modifica di molte schede.");
const QString kNoSelection = QStringLiteral("Attenzione: selezionare prima una copia dall'elenco.");
// Built from the copy rules' two counts, so the text states the numbers the rules use.
const QString kRule =
    QStringLiteral("Si conservano le ultime %1 copie di ogni archivio e la prima di ogni giorno per %2 "
                   "giorni; le altre sono eliminate quando se ne scrive una nuova.")
        .arg(album_copies::kKeptLast)
        .arg(album_copies::kKeptDays);

// Gives the day as dd/MM/yyyy and the time as HH:mm, for use inside question and message
// sentences.
QString when(const QDateTime& t)
{
    return QStringLiteral("il %1 alle %2")
        .arg(t.toString(QStringLiteral("dd/MM/yyyy")), t.toString(QStringLiteral("HH:mm")));
}

// A bold 12-pixel Tahoma label in navy, used for the list title and the copy's state.
QLabel* caption(QWidget* parent, const QString& name, const QRect& rect, const QString& text)
{
    QLabel* l = kit::label(parent, name, rect, text, kit::pixelFont(QStringLiteral("Tahoma"), 12, true));
    kit::navy(l);
    return l;
}

// A free name for a copy opened as a new album: "<album> - copia del 2026-12-17 10-42", numbered
// when taken, shortened when it would not fit the file system's names.
QString newAlbumName(const QString& folder, const album_copies::Copy& copy)
{
    const QString stem =
        QStringLiteral("%1 - copia del %2").arg(copy.album, copy.taken.toString(QStringLiteral("yyyy-MM-dd HH-mm")));
    // Tries the plain stem first, then "stem (2)" up to "stem (999)". A candidate that does not
    // fit the file system's names ends the search with an empty name, as does finding all 999
    // taken.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(n);
        if (!archive_folder::nameFits(folder, name))
            return {};
        // The fit is checked on the bare name and the clash on the file name with the extension.
        if (!archive_folder::nameTaken(folder, name + archive_folder::kExtension))
            return name;
    }
    return {};
}

} // namespace

TfrmCopie::TfrmCopie(const QString& programFolder, const QString& album, QWidget* parent)
    : kit::FormDialog(kit::companionForm(QStringLiteral(" Copie di sicurezza"), {780, 596}, {760, 576}), parent),
      m_folder(programFolder)
{
    // The parts top to bottom, made in that order.
    QWidget* pan = panel();
    buildTopBar(pan);
    buildCopiesList(pan);
    buildCommands(pan);
    // The status line starts with kHint, the same text setStatus puts back.
    m_status = kit::hintLine(pan, {8, 536, 744, 32}, {14, 542, 732, 21}, kHint);
    // Called last because it needs the box and the grid built above. It selects the album passed
    // in, or the first one if that album is not listed.
    fillAlbums(album);
}

// The title, the album whose copies are listed, and the commands of the window.
void TfrmCopie::buildTopBar(QWidget* pan)
{
    kit::topBar(pan, {8, 8, 744, 65});
    kit::navy(kit::label(pan, QStringLiteral("lblTitolo"), QRect(18, 12, 400, 26), QStringLiteral("Copie di sicurezza"),
                         kit::pixelFont(QStringLiteral("Verdana"), 18, true)));
    kit::label(pan, QStringLiteral("lblArchivio"), QRect(18, 44, 60, 22), QStringLiteral("Archivio:"),
               kit::pixelFont(QStringLiteral("Tahoma"), 12));
    m_cboArchivio = new QComboBox(pan);
    m_cboArchivio->setObjectName(QStringLiteral("cboArchivio"));
    m_cboArchivio->setGeometry(80, 42, 420, 24);
    m_cboArchivio->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12));
    // Each change of album refills the grid. fillAlbums blocks this signal while rebuilding and
    // calls fillCopies itself.
    connect(m_cboArchivio, &QComboBox::currentIndexChanged, this, &TfrmCopie::fillCopies);
    kit::place<TfrmCopie>(this, pan, QStringLiteral("import"),
                          {
                              {"cmdGuida", QRect(612, 13, 50, 55), "views_export/help", &TfrmCopie::cmdGuidaClick,
                               "Visualizza la pagina della guida sensibile al contesto."},
                              {"cmdEsci", QRect(690, 15, 40, 50), "views_export/exit", &TfrmCopie::cmdEsciClick,
                               "Esci da questo ambiente di lavoro."},
                          },
                          &TfrmCopie::setStatus);
}

// The album's copies, newest first.
void TfrmCopie::buildCopiesList(QWidget* pan)
{
    caption(pan, QStringLiteral("lblCopie"), {10, 80, 500, 18},
            QStringLiteral("Copie dell'archivio, dalla pi\u00F9 recente"));
    m_grdCopie = new QTableWidget(pan);
    m_grdCopie->setObjectName(QStringLiteral("grdCopie"));
    m_grdCopie->setGeometry(8, 98, 744, 290);
    m_grdCopie->setColumnCount(4);
    m_grdCopie->setHorizontalHeaderLabels({QStringLiteral("Data e ora"), QStringLiteral("Fatta prima dell'operazione"),
                                           QStringLiteral("Schede"), QStringLiteral("Dimensione")});
    m_grdCopie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdCopie->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdCopie->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdCopie->setAlternatingRowColors(true);
    m_grdCopie->verticalHeader()->hide();
    m_grdCopie->verticalHeader()->setDefaultSectionSize(23);
    m_grdCopie->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grdCopie->horizontalHeader()->setHighlightSections(false);
    m_grdCopie->setColumnWidth(0, 170);
    m_grdCopie->setColumnWidth(1, 330);
    m_grdCopie->setColumnWidth(2, 100);
    // Column 3 (size) takes whatever width columns 0 to 2 leave.
    m_grdCopie->horizontalHeader()->setStretchLastSection(true);
    m_grdCopie->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12));
}

// What the chosen copy is, the commands on it and on the album's collection, and the folder's
// total.
void TfrmCopie::buildCommands(QWidget* pan)
{
    m_lblStato = caption(pan, QStringLiteral("lblStato"), {10, 394, 742, 20}, QString());
    // One row per command: object name, place, label, slot and tooltip. The loop below makes each
    // button bold and connects it to its slot.
    const struct
    {
        const char* name;
        QRect rect;
        const char* text;
        void (TfrmCopie::*command)();
        const char* hint;
    } buttons[] = {
        {"cmdRipristina",
         {8, 418, 180, 28},
         "Ripristina",
         &TfrmCopie::cmdRipristinaClick,
         "Riporta l'archivio com'era quando \u00E8 stata fatta la copia (prima viene copiato lo stato attuale)."},
        {"cmdApriNuovo",
         {196, 418, 220, 28},
         "Apri come nuovo archivio",
         &TfrmCopie::cmdApriNuovoClick,
         "Mette la copia accanto all'archivio come un archivio nuovo, per confrontarli."},
        {"cmdElimina",
         {602, 418, 150, 28},
         "Elimina copia",
         &TfrmCopie::cmdEliminaClick,
         "Elimina la copia selezionata."},
        {"cmdEsportaCollezione",
         {8, 454, 220, 28},
         "Esporta collezione",
         &TfrmCopie::cmdEsportaCollezioneClick,
         "Scrive l'archivio con le sue foto, i suoi allegati e la sua numerazione in un unico file .zip."},
        {"cmdImportaCollezione",
         {236, 454, 220, 28},
         "Importa collezione",
         &TfrmCopie::cmdImportaCollezioneClick,
         "Porta nella cartella del programma, come nuovo archivio, una collezione esportata."},
    };
    for (const auto& b : buttons) {
        QPushButton* button = kit::button(pan, QLatin1String(b.name), b.rect, QString::fromUtf8(b.text));
        button->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12, true));
        button->setToolTip(QString::fromUtf8(b.hint));
        connect(button, &QPushButton::clicked, this, b.command);
    }
    m_lblTotale = kit::label(pan, QStringLiteral("lblTotale"), QRect(10, 490, 742, 40), QString(),
                             kit::pixelFont(QStringLiteral("Tahoma"), 12), Qt::AlignLeft | Qt::AlignTop);
    m_lblTotale->setWordWrap(true);
}

void TfrmCopie::setStatus(const QString& text)
{
    // An empty text restores the standing hint rather than leaving the line blank.
    m_status->setText(text.isEmpty() ? kHint : text);
}

QString TfrmCopie::album() const
{
    // Reads the item data, not the text, so the "(archivio eliminato)" suffix never reaches a
    // path. With no items the data is invalid and the name is empty.
    return m_cboArchivio->currentData().toString();
}

QString TfrmCopie::archivePath() const
{
    // For a deleted album this path does not exist, which is how the commands tell the two cases
    // apart.
    return QDir(m_folder).filePath(album() + archive_folder::kExtension);
}

void TfrmCopie::fillAlbums(const QString& chosen)
{
    // Every album of the folder, and every deleted album that still has copies.
    const QSignalBlocker quiet(m_cboArchivio);
    m_cboArchivio->clear();
    QStringList present;
    for (const QString& file : archive_folder::archiveFileNames(m_folder))
        present.append(file.left(file.size() - archive_folder::kExtension.size()));
    QStringList all = present;
    // Adds names that have copies but no file in the folder, each only once.
    for (const QString& name : album_copies::albums(album_copies::folderIn(m_folder)))
        if (!all.contains(name))
            all.append(name);
    // Sorted without regard to case, so present and deleted albums are interleaved alphabetically.
    std::sort(all.begin(), all.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : all)
        m_cboArchivio->addItem(present.contains(name) ? name : QStringLiteral("%1 (archivio eliminato)").arg(name),
                               name);
    const int at = m_cboArchivio->findData(chosen);
    // If no album exists, no item can be selected and album() stays empty, which fillCopies
    // handles.
    m_cboArchivio->setCurrentIndex(at >= 0 ? at : 0);
    // Called directly because the blocker has kept currentIndexChanged from firing.
    fillCopies();
}

void TfrmCopie::fillCopies()
{
    const QString folder = album_copies::folderIn(m_folder);
    // No album means no copies, and list() is not called with an empty name.
    m_copies = album().isEmpty() ? QList<album_copies::Copy>() : album_copies::list(folder, album());
    m_grdCopie->clearContents();
    // clearContents drops the old items and setRowCount resizes the grid to the new list, so no
    // rows remain from the previous album.
    m_grdCopie->setRowCount(int(m_copies.size()));
    for (int r = 0; r < m_copies.size(); ++r) {
        const album_copies::Copy& c = m_copies[r];
        QString operation = album_copies::label(c.operation);
        if (c.photos)
            operation += QStringLiteral(" (con le foto)");
        // A negative card count stands for a copy that could not be read, shown as "danneggiata".
        const QStringList cells = {c.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), operation,
                                   c.cards < 0 ? QStringLiteral("danneggiata") : QString::number(c.cards),
                                   album_copies::sizeText(c.size)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Columns 2 and 3 (cards and size) are right-aligned.
            if (col >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grdCopie->setItem(r, col, item);
        }
    }
    if (!m_copies.isEmpty())
        m_grdCopie->selectRow(0);
    const bool deleted = !album().isEmpty() && !QFileInfo::exists(archivePath());
    if (album().isEmpty())
        m_lblStato->setText(QStringLiteral("Nessun archivio."));
    else if (deleted)
        m_lblStato->setText(QStringLiteral("L'archivio \u00E8 stato eliminato: \"Ripristina\" lo riporta nell'elenco "
                                           "degli archivi."));
    else if (m_copies.isEmpty())
        m_lblStato->setText(QStringLiteral("Non ci sono ancora copie di questo archivio."));
    else
        m_lblStato->setText(m_copies.size() == 1 ? QStringLiteral("1 copia di questo archivio.")
                                                 : QStringLiteral("%1 copie di questo archivio.").arg(m_copies.size()));
    const QString folderName = album_copies::kFolderName;
    // The total covers the whole copies folder, all albums together, not only the album chosen.
    m_lblTotale->setText(QStringLiteral("Tutte le copie, nella cartella %1: %2. %3")
                             .arg(folderName, album_copies::sizeText(album_copies::totalSize(folder)), kRule));
}

const album_copies::Copy* TfrmCopie::selected()
{
    const int row = m_grdCopie->currentRow();
    // A valid current row alone is not enough; there must also be a selection, because a current
    // row can remain after the selection is cleared. The pointer returned points into m_copies and
    // is valid only until the list is refilled.
    if (row < 0 || row >= m_copies.size() || m_grdCopie->selectedItems().isEmpty()) {
        notices::warning(this, kNoSelection);
        return nullptr;
    }
    return &m_copies[row];
}

void TfrmCopie::cmdRipristinaClick()
{
    const album_copies::Copy* copy = selected();
    if (!copy)
        return;
    // Copied because the fillAlbums call at the end rebuilds m_copies, which would leave the
    // pointer dangling.
    const album_copies::Copy c = *copy;
    // Restoring a deleted album brings it back and asks a shorter question; restoring one that
    // exists warns that later changes are lost.
    const bool deleted = !QFileInfo::exists(archivePath());
    const QString question =
        deleted ? QStringLiteral("Riportare nell'elenco l'archivio eliminato \"%1\" com'era %2?")
                      .arg(c.album, when(c.taken))
                : QStringLiteral("Riportare l'archivio \"%1\" com'era %2 (copia fatta prima di: %3)?\r\n\r\nLe schede "
                                 "salvate dopo andranno perse; prima viene fatta una copia dello stato attuale, per "
                                 "poter tornare indietro.")
                      .arg(c.album, when(c.taken), album_copies::label(c.operation).toLower());
    // Default No, since the restore replaces the current archive.
    if (notices::askDefaultNo(this, question) != notices::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const copy_restore::Result r = copy_restore::restore(c.path, archivePath());
    QApplication::restoreOverrideCursor();
    // An unreadable album gets the shared access message; any other failure shows the reason given
    // by restore.
    if (r.albumUnreadable)
        notices::accessFailure(this);
    else if (!r.done)
        notices::warning(this,
                         QStringLiteral("Attenzione: l'archivio non \u00E8 stato ripristinato (%1).").arg(r.reason));
    else
        notices::information(
            this,
            QStringLiteral("L'archivio \"%1\" \u00E8 stato ripristinato com'era %2.").arg(c.album, when(c.taken)));
    // Refilled with the restored album chosen, so a deleted album that came back loses its suffix.
    fillAlbums(c.album);
}

void TfrmCopie::cmdApriNuovoClick()
{
    const album_copies::Copy* copy = selected();
    if (!copy)
        return;
    const album_copies::Copy c = *copy;
    const QString name = newAlbumName(m_folder, c);
    if (name.isEmpty()) {
        notices::warning(this, QStringLiteral("Attenzione: non c'\u00E8 un nome libero per il nuovo archivio."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Writes the copy as a new album under the free name, next to the existing albums; the chosen
    // album is left untouched.
    const copy_restore::Result r =
        copy_restore::restoreAs(c.path, QDir(m_folder).filePath(name + archive_folder::kExtension));
    QApplication::restoreOverrideCursor();
    if (!r.done) {
        notices::warning(this, QStringLiteral("Attenzione: la copia non \u00E8 stata aperta (%1).").arg(r.reason));
        return;
    }
    // The album box is not refilled, so the new album appears in it only the next time the list of
    // albums is rebuilt.
    notices::information(this,
                         QStringLiteral("La copia \u00E8 ora l'archivio \"%1\", nell'elenco degli archivi.").arg(name));
}

void TfrmCopie::cmdEliminaClick()
{
    const album_copies::Copy* copy = selected();
    if (!copy)
        return;
    const album_copies::Copy c = *copy;
    if (notices::askDefaultNo(this, QStringLiteral("Eliminare la copia dell'archivio \"%1\" fatta %2? La copia "
                                                   "eliminata non potr\u00E0 essere recuperata.")
                                        .arg(c.album, when(c.taken))) != notices::Answer::Yes)
        return;
    // On failure an error is shown, but the list is still refilled to match what remains on disk.
    if (!album_copies::remove(c))
        notices::error(this, QStringLiteral("Attenzione: il sistema non permette di eliminare la copia."));
    fillAlbums(c.album);
}

void TfrmCopie::cmdEsportaCollezioneClick()
{
    // Export needs the archive file itself; a deleted album has only copies and must be restored
    // first.
    if (album().isEmpty() || !QFileInfo::exists(archivePath())) {
        notices::warning(this, QStringLiteral("Attenzione: scegliere un archivio presente nell'elenco degli archivi "
                                              "(un archivio eliminato va prima ripristinato)."));
        return;
    }
    // The dialog suggests "<album>.zip" in the program folder.
    const QString path =
        file_dialogs::saveFile(this, QStringLiteral("Esporta la collezione"), QStringLiteral("File compressi (*.zip)"),
                               QStringLiteral("zip"), QDir(m_folder).filePath(album() + QStringLiteral(".zip")));
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const collection_file::Packed p = collection_file::pack(archivePath(), path);
    QApplication::restoreOverrideCursor();
    // An unreadable album gets the shared access message; any other failure shows pack's reason.
    if (p.albumUnreadable) {
        notices::accessFailure(this);
        return;
    }
    if (!p.done) {
        notices::warning(this,
                         QStringLiteral("Attenzione: la collezione non \u00E8 stata esportata (%1).").arg(p.reason));
        return;
    }
    QString text = QStringLiteral("La collezione \"%1\" \u00E8 stata scritta nel file \"%2\": %3 schede, %4 foto, %5 "
                                  "allegati.")
                       .arg(album(), QFileInfo(path).fileName())
                       .arg(p.cards)
                       .arg(p.photos)
                       .arg(p.attachments);
    // Attachments that are named but not found do not stop the export; they are listed after the
    // counts.
    if (!p.missingAttachments.isEmpty())
        text += QStringLiteral("\r\n\r\nQuesti allegati nominati dalle schede non sono nella cartella "
                               "Documenti_Allegati e non sono stati esportati: %1.")
                    .arg(p.missingAttachments.join(QStringLiteral(", ")));
    notices::information(this, text);
}

void TfrmCopie::cmdImportaCollezioneClick()
{
    const QString path = file_dialogs::openFile(this, QStringLiteral("Importa una collezione"),
                                                QStringLiteral("File compressi (*.zip)"), m_folder);
    if (path.isEmpty())
        return;
    const QString refused = QStringLiteral("Attenzione: il file non pu\u00F2 essere importato (%1). Non \u00E8 stato "
                                           "scritto nulla.");
    QString reason;
    // The file is checked before anything is written, so a refused file leaves the folder
    // unchanged.
    const std::optional<collection_file::Summary> summary = collection_file::inspect(path, m_folder, &reason);
    if (!summary) {
        notices::warning(this, refused.arg(reason));
        return;
    }
    // An album of that name is never replaced: the collection comes in under the first free name.
    QString name = summary->album;
    // For example, if "Album" and "Album (2)" are both taken, the collection comes in as "Album
    // (3)".
    for (int n = 2; archive_folder::nameTaken(m_folder, name + archive_folder::kExtension); ++n)
        name = QStringLiteral("%1 (%2)").arg(summary->album).arg(n);
    // The question is asked only when the name had to change; a free original name imports without
    // asking.
    if (name != summary->album &&
        notices::ask(this, QStringLiteral("Esiste gi\u00E0 un archivio di nome \"%1\". Importare la collezione come "
                                          "\"%2\"?")
                               .arg(summary->album, name)) != notices::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const collection_file::Unpacked u = collection_file::unpack(path, m_folder, name);
    QApplication::restoreOverrideCursor();
    if (!u.done) {
        notices::warning(this, refused.arg(u.reason));
        return;
    }
    // The card count comes from the inspection done before unpacking.
    notices::information(this, QStringLiteral("La collezione \u00E8 ora l'archivio \"%1\" (%2 schede), nell'elenco "
                                              "degli archivi.")
                                   .arg(name)
                                   .arg(summary->cards));
}

void TfrmCopie::cmdGuidaClick()
{
    help_seam::open(this, help::Topic::Archives);
}

void TfrmCopie::cmdEsciClick()
{
    close();
}
