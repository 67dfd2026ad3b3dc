#include "gui/catalogue/ApriCatalogo.h"

#include "core/archive/ArchiveFolder.h"
#include "core/copies/AlbumCopies.h"
#include "core/system/ProgramFolder.h"
#include "core/text/Text.h"
#include "core/values/ProcessFormats.h"
#include "gui/copies/Copie.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kOpenEmptyList = QStringLiteral("Attenzione: l'elenco non contiene nessun archivio.");
const QString kOpenNoSelection = QStringLiteral(
    "Attenzione: selezionare l'archivio di figurine dall'elenco prima di premere il pulsante Apri archivio.");
const QString kDeleteEmptyList = QStringLiteral("Attenzione: l'elenco non contiene nessun archivio di figurine.");
const QString kDeleteNoSelection = QStringLiteral(
    "Attenzione: selezionare dall'elenco l'archivio da eliminare prima di premere il pulsante del cestino.");
const QString kDeleteQuestion =
    QStringLiteral("Si sta per eliminare l'archivio di figurine selezionato. Una copia dell'archivio e delle sue "
                   "foto resta tra le copie di sicurezza, da cui pu\u00F2 essere ripristinato.\r\n\r\nSi conferma "
                   "l'eliminazione dell'archivio?");
const QString kDeleted = QStringLiteral("L'archivio di figurine \u00E8 stato eliminato con successo.");
const QString kNotDeleted =
    QStringLiteral("Attenzione: il sistema non permette di eliminare l'archivio di figurine selezionato.\r\n\r\n"
                   "Accertarsi che il file non sia di sola lettura e che non sia aperto su un'altra postazione.");

// The archive went, but some of its photo or side files stayed: they are named, so the
// collector can remove them before an album of the same name would show them again.
constexpr int kNamedFiles = 10;
QString filesLeftText(const QStringList& left)
{
    QStringList lines = left.mid(0, kNamedFiles);
    if (left.size() > kNamedFiles)
        lines.append(QStringLiteral("... e altri %1 file").arg(left.size() - kNamedFiles));
    return QStringLiteral("Attenzione: l'archivio di figurine \u00E8 stato eliminato, ma il sistema non permette di "
                          "eliminare questi file:\r\n\r\n%1\r\n\r\nAccertarsi che i file non siano di sola lettura "
                          "e che non siano aperti su un'altra postazione.")
        .arg(lines.join(QStringLiteral("\r\n")));
}

const QString kRouteStart = QStringLiteral("avvio");
const QString kRouteEditor = QStringLiteral("figurine");

QString countText(qsizetype n)
{
    return QStringLiteral("Sono stati creati %1 archivi di figurine.").arg(n);
}

} // namespace

TfrmApriCatalogo::TfrmApriCatalogo(kit::WindowFlow& flow)
    : kit::FormWindow({QStringLiteral(" Albumero - Apertura archivio figurine"), QSize(1016, 713), QSize(995, 692),
                       kit::WindowKind::Maximised, QColor::fromRgba(0xFF427AA8)}),
      m_flow(flow)
{
    process_formats::applyProcessFormats();
    QWidget* p = panel();

    // Backgrounds first, so everything else lies over them.
    new kit::Shape(p, QStringLiteral("shpSfondo"), QRect(0, 0, 995, 692), QColor::fromRgba(kit::kSteelBlue));
    new kit::Shape(p, QStringLiteral("shpElenco"), QRect(24, 216, 946, 316), QColor(0xFF, 0xEB, 0xCD));

    m_lstFiles = new QListWidget(p);
    m_lstFiles->setObjectName(QStringLiteral("lstFiles"));
    m_lstFiles->setGeometry(34, 224, 926, 298);
    m_lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is drawn in Courier New 14, opaque black: set once on the list, which all
    // its entries take, and every entry has the same height, so a folder of thousands of
    // archives is listed without a font, a brush or a measurement per entry.
    QFont courier = kit::pixelFont(QStringLiteral("Courier New"), 14);
    courier.setStyleHint(QFont::TypeWriter);
    m_lstFiles->setFont(courier);
    QPalette black = m_lstFiles->palette();
    black.setColor(QPalette::Text, QColor::fromRgba(0xFF000000));
    m_lstFiles->setPalette(black);
    m_lstFiles->setUniformItemSizes(true);
    // A double-click or Enter on an entry opens it, as "Apri archivio" does.
    connect(m_lstFiles, &QAbstractItemView::doubleClicked, this, &TfrmApriCatalogo::btnApriClick);
    m_lstFiles->installEventFilter(this);

    m_lblCreati = kit::label(p, QStringLiteral("lblCreati"), QRect(24, 537, 946, 24), countText(0),
                             kit::pixelFont(QStringLiteral("Verdana"), 12), Qt::AlignLeft | Qt::AlignTop);
    QPalette green = m_lblCreati->palette();
    green.setColor(QPalette::WindowText, QColor::fromRgba(0xFF008000));
    m_lblCreati->setPalette(green);

    kit::place<TfrmApriCatalogo>(
        this, p, QStringLiteral("archivelist"),
        {
            {"btnElimina", QRect(24, 158, 43, 45), "cestino", &TfrmApriCatalogo::btnEliminaClick},
            {"icoMano", QRect(490, 148, 30, 58), "mano"},
            {"icoIstruzioni", QRect(152, 24, 675, 106), "istruzioni"},
            {"imgGuida", QRect(946, 156, 29, 28), "guida", &TfrmApriCatalogo::imgGuidaClick},
            {"btnAnnulla", QRect(44, 602, 258, 45), "annulla", &TfrmApriCatalogo::btnAnnullaClick},
            {"btnApri", QRect(694, 602, 258, 45), "apri", &TfrmApriCatalogo::btnApriClick},
        });
    // The copies of the albums, a deleted album's too.
    QPushButton* copies =
        kit::button(p, QStringLiteral("btnCopie"), QRect(378, 602, 240, 45), QStringLiteral("Copie di sicurezza"));
    copies->setFont(kit::pixelFont(QStringLiteral("Verdana"), 17, true));
    // Drawn like the picture buttons beside it: white text on a blue band with a white edge.
    copies->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 2px solid white; border-radius: 7px; background: "
        "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6F9FD3, stop:0.5 #3F74AE, stop:1 #2B5A8E); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #84B1E0, stop:1 #3569A3); }"));
    copies->setToolTip(QStringLiteral("Le copie degli archivi fatte prima di ogni modifica di molte schede: "
                                      "ripristino, apertura come nuovo archivio, archivi eliminati."));
    connect(copies, &QPushButton::clicked, this, &TfrmApriCatalogo::btnCopieClick);
    findChild<kit::Picture*>(QStringLiteral("btnApri"))->setAccessibleName(QStringLiteral("Apri archivio"));
    findChild<kit::Picture*>(QStringLiteral("btnAnnulla"))->setAccessibleName(QStringLiteral("Annulla"));

    m_lblFile = kit::label(p, QStringLiteral("lblFile"), QPoint(0, 0), QString());
    m_lblFile->hide();
    m_lblMemory = kit::label(p, QStringLiteral("lblMemory"), QPoint(0, 0), kRouteStart);
    m_lblMemory->hide();
}

void TfrmApriCatalogo::showEvent(QShowEvent* event)
{
    kit::FormWindow::showEvent(event);
    if (event->spontaneous())
        return; // the window coming back from the task bar: the list stays as it is
    m_lblFile->setText(program_folder::path());
    fill();
}

void TfrmApriCatalogo::fill()
{
    m_lblMemory->setText(kRouteStart);
    m_lstFiles->clear();

    const QStringList names = archive_folder::archiveFileNames(program_folder::path());
    m_lstFiles->addItems(names);
    m_lblCreati->setText(countText(names.size()));
}

QString TfrmApriCatalogo::selectedEntry() const
{
    const QList<QListWidgetItem*> selected = m_lstFiles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TfrmApriCatalogo::btnApriClick()
{
    if (m_lstFiles->count() == 0) {
        notices::warning(this, kOpenEmptyList);
        return;
    }
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        notices::warning(this, kOpenNoSelection);
        return;
    }
    // The entry is the name as stored on disk; it is used as it is, so a name that begins
    // with a blank still leads to its own file.
    m_lblFile->setText(program_folder::path() + entry);
    m_lblMemory->setText(kRouteEditor);
    close();
}

bool TfrmApriCatalogo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstFiles && event->type() == QEvent::KeyPress &&
        kit::isEnter(static_cast<QKeyEvent*>(event)->key())) {
        btnApriClick();
        return true;
    }
    return kit::FormWindow::eventFilter(watched, event);
}

void TfrmApriCatalogo::btnEliminaClick()
{
    if (m_lstFiles->count() == 0) {
        notices::warning(this, kDeleteEmptyList);
        return;
    }
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        notices::warning(this, kDeleteNoSelection);
        return;
    }
    // Nothing can bring a deleted album back: Enter answers No.
    if (notices::askDefaultNo(this, kDeleteQuestion) != notices::Answer::Yes)
        return;

    // A copy of the album and all its photos first, from which the copies window brings it
    // back; a copy that cannot be written stops the deletion. An album that cannot be read has
    // nothing a copy could keep, and goes as before.
    const album_copies::Taken copy =
        album_copies::take(program_folder::path() + entry, album_copies::Operation::AlbumDeletion, 1);
    if (copy.failure == album_copies::Taken::Failure::NotWritten) {
        notices::copyNotTaken(this, false, copy.reason);
        return;
    }

    // The archive file goes with its photo and side files; attachment copies, which other
    // albums may share, stay.
    m_lblFile->setText(program_folder::path() + entry);
    const archive_folder::Deletion done = archive_folder::removeAlbum(program_folder::path(), entry);
    if (!done.archiveGone)
        notices::error(this, kNotDeleted);
    else if (!done.left.isEmpty())
        notices::error(this, filesLeftText(done.left));
    else
        notices::information(this, kDeleted);

    m_lblFile->clear();
    fill();
}

void TfrmApriCatalogo::btnCopieClick()
{
    const QString entry = selectedEntry();
    TfrmCopie window(program_folder::path(), entry.left(entry.size() - archive_folder::kExtension.size()), this);
    window.exec();
    fill(); // an album brought back is listed at once
}

void TfrmApriCatalogo::btnAnnullaClick()
{
    close();
}

void TfrmApriCatalogo::imgGuidaClick()
{
    help_seam::open(this, help::Topic::Archives);
}

void TfrmApriCatalogo::closeEvent(QCloseEvent* event)
{
    // The window is never destroyed here: the next working window replaces it.
    event->ignore();
    if (!isVisible())
        return;

    const QString entry = selectedEntry();
    if (text::trimmed(m_lblMemory->text()) == kRouteEditor && !entry.isEmpty()) {
        m_lblFile->setText(program_folder::path() + entry);
        m_flow.openArchive(*this, m_lblFile->text(), entry.left(entry.size() - archive_folder::kExtension.size()));
        return;
    }
    m_flow.showStartScreen(*this);
}
