#include "gui/collection/Collezione.h"

#include "core/archive/CardArchive.h"
#include "gui/collection/AlbumPage.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/collection/HintFilter.h"
#include "gui/collection/ListsPage.h"
#include "gui/collection/StatisticsPage.h"
#include "gui/collection/SwapsPage.h"
#include "gui/copies/Copie.h"
#include "gui/copies/UndoLast.h"
#include "gui/import/ImportaFoglio.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"

#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

namespace {

kit::FormLayout formSpec()
{
    kit::FormLayout form =
        kit::companionForm(QStringLiteral(" La collezione: album, mancolista, doppie, scambi e statistiche"),
                           {980, 680}, {960, 664});
    form.kind = kit::WindowKind::Growing;
    return form;
}

// The name under which the window's size is kept.
const QString kSizeName = QStringLiteral("Collezione");

// How the controls of the window's panel follow its growth, by their names (each page places
// its own).
const kit::SharesByName kPanelShares = {
    {"shpSfondo", kit::kWidens},        {"cmdImporta", kit::kKeepsRight},   {"cmdGuida", kit::kKeepsRight},
    {"cmdEsci", kit::kKeepsRight},      {"tabPagine", kit::kGrows},         {"cmdCopie", kit::kKeepsRight},
    {"cmdAnnullaOperazione", kit::kKeepsRight}, {"shpInfo", {0, 1, 1, 1}}, {"panInfo", {0, 1, 1, 1}},
};

const QString kDesignStatus = QStringLiteral("Completamento, mancolista, doppie, scambi e statistiche dell'archivio.");

// What the hint line says of each page, in the order of the tabs, while no control has a hint
// to give.
const QStringList kPageHints = {
    QStringLiteral("Un clic su una casella ne elenca le copie, un doppio clic ne richiama la scheda; a destra si "
                   "registrano le figurine trovate nei pacchetti."),
    QStringLiteral("Le figurine che mancano e le doppie, da copiare negli appunti, salvare e stampare."),
    QStringLiteral("Incollare le liste dell'amico: \"Posso dare\" e \"Posso ricevere\" si aggiornano mentre si "
                   "scrive."),
    QStringLiteral("Conteggi e valori per squadra, anno e nazionalit\u00e0; un doppio clic su una delle figurine "
                   "pi\u00f9 preziose ne richiama la scheda."),
};

using collection_style::textFont;

} // namespace

TfrmCollezione::TfrmCollezione(CardSheet& sheet, QWidget* parent) : kit::FormDialog(formSpec(), parent), m_sheet(sheet)
{
    m_album.archivePath = m_sheet.archivePath();
    m_album.archiveName = m_sheet.archiveName();
    m_hints = new HintFilter(this);
    connect(m_hints, &HintFilter::shown, this, &TfrmCollezione::setStatus);
    QWidget* pan = panel();
    kit::topBar(pan, {8, 8, 944, 62});
    kit::place<TfrmCollezione>(
        this, pan, QStringLiteral("collection"),
        {
            {"imgLogo", QRect(13, 13, 440, 52), "logo"},
            {"cmdImporta", QRect(794, 20, 37, 39), "editor/importa", &TfrmCollezione::cmdImportaClick,
             "Importa schede da un foglio di calcolo (.xlsx, .ods, .csv)."},
            {"cmdGuida", QRect(846, 20, 37, 39), "editor/guida", &TfrmCollezione::cmdGuidaClick,
             "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", QRect(898, 20, 37, 39), "editor/esci", &TfrmCollezione::cmdEsciClick,
             "Esci da questo ambiente di lavoro."},
        },
        &TfrmCollezione::setStatus);
    kit::label(pan, QStringLiteral("lblAlbum"), QRect(470, 16, 310, 16), QStringLiteral("Album"), textFont(11))
        ->setStyleSheet(QStringLiteral("color: #4F6F8F;"));
    QLabel* name =
        kit::label(pan, QStringLiteral("lblNome"), QRect(470, 33, 310, 28), m_album.archiveName, textFont(17, true));
    kit::navy(name);

    buildPages();
    buildUndoButtons();
    m_status = kit::hintLine(pan, {8, 624, 944, 32}, {14, 630, 932, 21}, kDesignStatus);
    for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(pan)})
        o->installEventFilter(this);
    connectPages();

    // The window can be enlarged and maximised: the grid, the lists and the charts take the room.
    const QSize design = formSpec().clientSize;
    kit::stretch(pan, this, design, kPanelShares);
    for (CollectionPage* page : std::initializer_list<CollectionPage*>{m_albumPage, m_listsPage, m_swapsPage,
                                                                       m_statisticsPage})
        page->followGrowth(this, design);
    kit::restoreSize(this, kSizeName, design);
}

TfrmCollezione::~TfrmCollezione() = default;

void TfrmCollezione::done(int result)
{
    kit::keepSize(this, kSizeName);
    kit::FormDialog::done(result);
}

// --- Building ---------------------------------------------------------------------------

void TfrmCollezione::buildPages()
{
    m_tabs = new QTabWidget(panel());
    m_tabs->setObjectName(QStringLiteral("tabPagine"));
    m_tabs->setGeometry(8, 76, 944, 540);
    m_tabs->setFont(textFont(12, true));
    m_albumPage = new AlbumPage(m_album);
    m_listsPage = new ListsPage(m_album);
    m_swapsPage = new SwapsPage(m_album);
    m_statisticsPage = new StatisticsPage(m_album);
    m_tabs->addTab(m_albumPage, QStringLiteral("Album"));
    m_tabs->addTab(m_listsPage, QStringLiteral("Mancolista e doppie"));
    m_tabs->addTab(m_swapsPage, QStringLiteral("Scambi"));
    m_tabs->addTab(m_statisticsPage, QStringLiteral("Statistiche"));
    // The hint line follows the page shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { setStatus({}); });
}

// Over the right end of the pages' tab bar: the copies window, and the album's last import
// taken back.
void TfrmCollezione::buildUndoButtons()
{
    QPushButton* copies = kit::button(panel(), QStringLiteral("cmdCopie"), QRect(600, 78, 146, 24),
                                      QStringLiteral("Copie di sicurezza"));
    copies->setFont(textFont(12));
    copies->raise();
    m_hints->set(copies, QStringLiteral("Le copie dell'archivio fatte prima di ogni modifica di molte schede."));
    connect(copies, &QPushButton::clicked, this, &TfrmCollezione::cmdCopieClick);
    m_cmdAnnullaOperazione = kit::button(panel(), QStringLiteral("cmdAnnullaOperazione"), QRect(752, 78, 196, 24),
                                         QStringLiteral("Annulla l'ultima operazione"));
    m_cmdAnnullaOperazione->setFont(textFont(12));
    m_cmdAnnullaOperazione->raise();
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_album.archivePath));
    m_hints->set(
        m_cmdAnnullaOperazione,
        QStringLiteral(
            "Riporta l'archivio com'era prima dell'ultima importazione o eliminazione, dalla sua copia di sicurezza."));
    connect(m_cmdAnnullaOperazione, &QPushButton::clicked, this, &TfrmCollezione::cmdAnnullaOperazioneClick);
}

// What each page asks of the window.
void TfrmCollezione::connectPages()
{
    for (CollectionPage* page : std::initializer_list<CollectionPage*>{m_albumPage, m_listsPage, m_swapsPage,
                                                                       m_statisticsPage})
        connect(page, &CollectionPage::status, this, &TfrmCollezione::setStatus);
    connect(m_albumPage, &AlbumPage::numberingApplied, this, &TfrmCollezione::applyNumbering);
    connect(m_albumPage, &AlbumPage::countingFieldChosen, this, &TfrmCollezione::countBy);
    connect(m_albumPage, &AlbumPage::viewChosen, this, &TfrmCollezione::showCompletion);
    connect(m_albumPage, &AlbumPage::cardChosen, this, &TfrmCollezione::bringCard);
    connect(m_albumPage, &AlbumPage::newCardChosen, this, &TfrmCollezione::startNewCard);
    connect(m_albumPage, &AlbumPage::albumWritten, this, &TfrmCollezione::albumWritten);
    connect(m_swapsPage, &SwapsPage::albumWritten, this, &TfrmCollezione::albumWritten);
    connect(m_swapsPage, &SwapsPage::albumOutdated, this, &TfrmCollezione::loadAlbum);
    connect(m_statisticsPage, &StatisticsPage::cardChosen, this, &TfrmCollezione::bringCard);
}

// --- Window life ------------------------------------------------------------------------

void TfrmCollezione::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        m_swapsPage->showFriends();
        loadAlbum();
    }
}

bool TfrmCollezione::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own background says nothing; each control with a hint says it.
    if (event->type() == QEvent::Enter && (watched == this || watched == panel()))
        setStatus({});
    return kit::FormDialog::eventFilter(watched, event);
}

void TfrmCollezione::setStatus(const QString& text)
{
    m_status->setText(text.isEmpty() ? kPageHints.value(m_tabs->currentIndex()) : text);
}

void TfrmCollezione::showUndo()
{
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_album.archivePath));
}

void TfrmCollezione::cmdImportaClick()
{
    // The import window can also take the last import back: any change of the album shows.
    const QFileInfo before(m_album.archivePath);
    const qint64 size = before.size();
    const QDateTime modified = before.lastModified();
    TfrmImportaFoglio window(m_album.archivePath, this);
    // Accepted: cards appended, or the album's checklist brought in.
    const bool imported = window.exec() == QDialog::Accepted;
    const QFileInfo after(m_album.archivePath);
    if (imported || after.size() != size || after.lastModified() != modified)
        loadAlbum(); // the new cards count at once
    showUndo();
}

void TfrmCollezione::cmdCopieClick()
{
    TfrmCopie window(QFileInfo(m_album.archivePath).absolutePath(), m_album.archiveName, this);
    window.exec();
    showUndo();
    loadAlbum(); // a copy put back shows at once
}

void TfrmCollezione::cmdAnnullaOperazioneClick()
{
    if (!undo_last::offer(this, m_album.archivePath))
        return;
    m_cmdAnnullaOperazione->setVisible(false);
    loadAlbum(); // the cards as they are again
}

void TfrmCollezione::cmdGuidaClick()
{
    help_seam::open(this, help::Topic::Collection);
}

void TfrmCollezione::cmdEsciClick()
{
    close();
}

// --- Reading and showing ----------------------------------------------------------------

void TfrmCollezione::loadAlbum()
{
    // A read that fails leaves every page blank: a failed read is not an empty album.
    m_album.readFailed = !scan(m_album.scan.field); // by the field the pages count by
    if (m_album.readFailed)
        return;
    collection::readChecklistFile(m_album.archivePath, m_album.checklist);
    m_album.fixed = column_match::loadFixedValues(m_album.archivePath);
    QString line;
    QString error;
    const collection::NumberingRead read = collection::readNumberingFile(m_album.archivePath, line, &error);
    // Without a numbering: the checklist's positions, else 1 to the highest number held.
    if (read != collection::NumberingRead::Read)
        line = collection::numberingOf(m_album.checklist);
    if (read != collection::NumberingRead::Read && line.isEmpty())
        line = collection::proposedNumbering(m_album.scan.highestNumber);
    m_albumPage->setNumberingLine(line);
    showNumbering(line);
    m_statisticsPage->showStatistics();
    // The stored line stays as it is until the collector applies another one.
    if (read == collection::NumberingRead::Failed)
        m_albumPage->showFault(QStringLiteral("La numerazione salvata non pu\u00f2 essere letta: %1").arg(error));
}

// Reads the album for `field`; on failure says so and keeps what was read before.
bool TfrmCollezione::scan(card::Field field)
{
    try {
        m_album.scan = collection::scanAlbum(m_album.archivePath, field);
        return true;
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return false;
    }
}

// Reads the line into the numbering the pages show; a line that cannot be read leaves the
// pages as they were and says where the fault is.
bool TfrmCollezione::showNumbering(const QString& line)
{
    if (!line.trimmed().isEmpty()) {
        collection::NumberingFault fault;
        const std::optional<collection::Numbering> read = collection::Numbering::parse(line, &fault);
        if (!read) {
            m_albumPage->showFault(fault.message);
            return false;
        }
        m_album.numbering = *read;
    } else {
        m_album.numbering = collection::Numbering();
    }
    m_albumPage->clearFault();
    showCompletion();
    return true;
}

void TfrmCollezione::showCompletion()
{
    m_album.completion = collection::complete(m_album.numbering, m_album.scan);
    m_albumPage->showAlbum();
    m_listsPage->showLists();
    m_swapsPage->showSwaps();
}

void TfrmCollezione::albumWritten()
{
    loadAlbum(); // the new cards count at once
    showUndo();
}

// --- What the pages ask for ---------------------------------------------------------------

void TfrmCollezione::applyNumbering(const QString& line)
{
    // After a failed read the album is read again first: nothing is kept while the pages do
    // not show it.
    if (m_album.readFailed) {
        if (!scan(m_album.scan.field))
            return;
        m_album.readFailed = false;
        m_statisticsPage->showStatistics();
    }
    if (!showNumbering(line))
        return;
    QString error;
    if (!collection::writeNumberingFile(m_album.archivePath, line, &error)) {
        notices::warning(this, QStringLiteral("La numerazione non \u00e8 stata salvata: %1").arg(error));
        return;
    }
    setStatus(QStringLiteral("La numerazione \u00e8 stata salvata."));
    if (line.trimmed().isEmpty()) { // no numbering kept: the proposal again
        m_albumPage->setNumberingLine(collection::proposedNumbering(m_album.scan.highestNumber));
        showNumbering(m_albumPage->numberingLine());
    }
}

void TfrmCollezione::countBy(card::Field field)
{
    if (m_album.readFailed) { // read for this field when the album is read again
        m_album.scan.field = field;
        return;
    }
    if (field == m_album.scan.field)
        return;
    if (!scan(field)) { // the pages go on showing the field they were read for
        m_albumPage->setCountingField(m_album.scan.field);
        return;
    }
    showNumbering(m_albumPage->numberingLine());
}

void TfrmCollezione::bringCard(int record)
{
    if (!m_sheet.mayReplaceCard())
        return;
    try {
        CardArchive archive(m_album.archivePath);
        const card::CardRecord card = archive.read(record);
        archive.close();
        m_sheet.showCard(card, record);
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return;
    }
    accept();
}

void TfrmCollezione::startNewCard(card::Field field, const QString& key)
{
    if (m_sheet.startNewCard(field, key))
        accept();
}
