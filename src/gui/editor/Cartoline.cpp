#include "gui/editor/Cartoline.h"

#include "core/archive/CardArchive.h"
#include "core/archive/CardDeletion.h"
#include "core/archive/DeletionJournal.h"
#include "core/archive/PhotoFiles.h"
#include "core/archive/SaveRules.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/copies/AlbumCopies.h"
#include "core/copies/LastOperation.h"
#include "core/text/Text.h"
#include "core/values/ProcessFormats.h"
#include "core/values/ValueNormalisation.h"
#include "gui/collection/Collezione.h"
#include "gui/editor/AllegaCartella.h"
#include "gui/editor/CardNavigation.h"
#include "gui/editor/PhotoPanel.h"
#include "gui/editor/ValueBox.h"
#include "gui/export/ExpCartoline.h"
#include "gui/import/ImportaFoglio.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PhotoBox.h"
#include "gui/lists/InVendita.h"
#include "gui/lists/TrovaCartoline.h"
#include "gui/print/AnteprimaCartolina.h"
#include "gui/print/StampaCartolina.h"
#include "gui/slideshow/Slideshow_Euro_01.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

using card::Field;

const QString kDesignStatus = QStringLiteral("Pronto per archiviare una nuova scheda...");
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString kRewritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kUnsaved =
    QStringLiteral("Le modifiche alla scheda non sono state salvate. Salvarle prima di continuare?");
const QString kLettersIntro = QStringLiteral(
    "Alcuni caratteri non possono essere conservati nell'archivio e saranno sostituiti con la lettera pi\u00F9 "
    "vicina. La scheda sar\u00E0 salvata cos\u00EC:");
const QString kLettersQuestion = QStringLiteral("Salvare la scheda?");
const QString kChangedBeforeSave = QStringLiteral(
    "In archivio la scheda n. %1 non \u00E8 pi\u00F9 quella visualizzata: \u00E8 stata cambiata, oppure "
    "un'altra postazione ha eliminato delle schede. Ora contiene %2 (%3).\n\nSostituirla con la scheda "
    "visualizzata?\n\nS\u00EC: la sostituisce.\nNo: salva la scheda visualizzata come nuova scheda in fondo "
    "all'archivio.\nAnnulla: non salva nulla.");
const QString kGoneBeforeSave = QStringLiteral(
    "La scheda n. %1 non \u00E8 pi\u00F9 in archivio: un'altra postazione ha eliminato delle schede.\n\nSalvare "
    "la scheda visualizzata come nuova scheda in fondo all'archivio?");
const QString kChangedBeforeDelete = QStringLiteral(
    "In archivio la scheda n. %1 non \u00E8 pi\u00F9 quella visualizzata: \u00E8 stata cambiata, oppure "
    "un'altra postazione ha eliminato delle schede. Ora contiene %2 (%3).\n\nEliminare la scheda che l'archivio "
    "contiene ora?");
const QString kGoneBeforeDelete = QStringLiteral(
    "La scheda n. %1 non \u00E8 pi\u00F9 in archivio: un'altra postazione ha eliminato delle schede. Nessuna "
    "scheda \u00E8 stata eliminata.");
const QString kNothingDeleted =
    QStringLiteral("La scheda \u00E8 cambiata ancora su un'altra postazione: nessuna scheda \u00E8 stata eliminata.");
const QString kPhotoNotMoved = QStringLiteral(
    "Attenzione: la foto \"%1\" non si pu\u00F2 spostare n\u00E9 eliminare, perci\u00F2 nessuna scheda \u00E8 "
    "stata eliminata.\n\nAccertarsi di possedere i privilegi di scrittura nella cartella Foto_Figurine.");
const QString kDeleted = QStringLiteral("La scheda n. %1 \u00E8 stata eliminata dall'archivio.");

// One edit box of the sheet: its field, place and width (all 22 high), its label and the
// label's place when it does not stand 18 above the box.
struct BoxLayout
{
    Field field;
    int x, y, width;
    const char* labelName;
    const char* labelText;
    Qt::Alignment align = Qt::AlignLeft;
    QPoint labelAt = {};
};

const BoxLayout kBoxes[] = {
    {card::Denominazione, 462, 148, 300, "lblCampo005", "Nome giocatore:"},
    {card::Tipologia, 770, 148, 192, "lblCampo006", "Squadra:"},
    {card::Paese, 462, 194, 300, "lblCampo007", "Nazionalit\u00E0:"},
    {card::Serie, 770, 194, 192, "lblCampo008", "Data di nascita:"},
    {card::Disegnatore, 462, 240, 212, "lblCampo016", "Numero di maglia:"},
    {card::Sicurezza, 682, 240, 280, "lblCampo017", "Ruolo in campo:"},
    {card::Fronte, 462, 286, 500, "lblCampo009", "Descrizione figurina:"},
    {card::Anno, 462, 332, 144, "lblCampo010", "Anno di uscita:", Qt::AlignHCenter},
    {card::Valore, 614, 332, 148, "lblCampo019", "Valore economico: \u20AC", Qt::AlignRight},
    {card::Dimensioni, 770, 332, 192, "lblCampo011", "Dimensioni:"},
    {card::Carta, 462, 378, 300, "lblCampo012", "Valutazione personale:"},
    {card::Rarita, 770, 378, 192, "lblCampo015", "Rarit\u00E0:"},
    {card::Catalogo, 462, 424, 212, "lblCampo018", "Codice figurina:"},
    {card::Periodo, 682, 424, 280, "lblCampo020", "Posizione in album:"},
    {card::Retro, 462, 470, 500, "lblCampo021", "Descrizione retro:"},
    {card::Provenienza, 462, 516, 346, "lblCampo004", "Provenienza:"},
    {card::Data, 816, 516, 146, "lblCampo003", "Data acquisizione:", Qt::AlignHCenter},
    {card::Stato, 462, 562, 212, "lblCampo002", "Stato di conservazione:"},
    {card::Luogo, 682, 562, 280, "lblCampo014", "Luogo di conservazione:"},
    {card::Note, 506, 598, 290, "lblCampo001", "Note:", Qt::AlignLeft, {462, 602}},
};

// The Return cycle: Return in a box gives the focus to the next box on screen, from left
// to right and top to bottom, and from the notes back to the player's name.
constexpr Field kReturnCycle[] = {
    card::Denominazione, card::Tipologia, card::Paese,    card::Serie,   card::Disegnatore,
    card::Sicurezza,     card::Fronte,    card::Anno,     card::Valore,  card::Dimensioni,
    card::Carta,         card::Rarita,    card::Catalogo, card::Periodo, card::Retro,
    card::Provenienza,   card::Data,      card::Stato,    card::Luogo,   card::Note,
};

// The search and the attachment windows give back to the sheet (a double-clicked card, the
// attachment slots) only when their routing flag says the editor opened them.
const QString kFromEditor = QStringLiteral("cartoline");

void tellOpener(TfrmTrovaCartoline& window)
{
    window.setRoutingFlag(kFromEditor);
}

void tellOpener(TfrmAllegaCartella& window)
{
    window.setRoutingFlag(kFromEditor);
}

void tellOpener(QWidget&) {}

} // namespace

TfrmCartoline::TfrmCartoline(kit::WindowFlow& flow)
    : kit::FormWindow({QStringLiteral(" Albumero - Zuzavizu Dararuza"), QSize(1016, 713), QSize(995, 692),
                       kit::WindowKind::Maximised}),
      m_flow(flow)
{
    process_formats::applyProcessFormats();
    buildSheet();
    clearSheet();
}

// The controls are made in stacking order: each lies over those made before it.
void TfrmCartoline::buildSheet()
{
    buildFocusButton();
    buildBackdrop();
    buildBoxes();
    buildToolbar();
    buildLabels();
    trackBackground();
}

// Saving moves the keyboard focus here so that the box being edited finishes its editing
// first. It can hold the focus, so it is shown, but it lies under the decoration, draws
// nothing and lets the mouse through.
void TfrmCartoline::buildFocusButton()
{
    m_btnFocus = new QPushButton(panel());
    m_btnFocus->setObjectName(QStringLiteral("btnFocus"));
    m_btnFocus->setGeometry(24, 650, 25, 20);
    m_btnFocus->setFocusPolicy(Qt::NoFocus);
    m_btnFocus->setFlat(true);
    m_btnFocus->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_btnFocus->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_btnFocus, &QPushButton::clicked, this, &TfrmCartoline::btnFocusClick);
}

// The coloured areas, the two photo panels and the archive's banner.
void TfrmCartoline::buildBackdrop()
{
    QWidget* pan = panel();
    const QColor white = Qt::white;
    new kit::Shape(pan, QStringLiteral("shpContainer"), {8, 8, 977, 675}, QColor::fromRgba(0xFF427AA8), white, white);
    // The first group also holds "Elimina scheda" beside "Salva" and the collection window's
    // command beside the for-sale summary; the attachment and print buttons are narrower to
    // leave them the room. The export's group also holds the spreadsheet import; the navigation
    // moves left for it.
    const int groups[][2] = {{16, 252}, {273, 122}, {400, 123}, {528, 214}, {747, 132}, {884, 93}};
    for (int i = 0; i < 6; ++i)
        new kit::Shape(pan, QStringLiteral("shpPulsanti%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                       {groups[i][0], 16, groups[i][1], 57}, white);
    new kit::Shape(pan, QStringLiteral("shpSezione01"), {16, 80, 962, 554}, QColor::fromRgba(0xFFC8D6E3));
    new kit::Shape(pan, QStringLiteral("shpInfo"), {16, 642, 962, 32}, QColor::fromRgba(0xFF3030DD));
    m_front = new PhotoPanel(pan, PhotoPanel::Side::Front, *this);
    m_back = new PhotoPanel(pan, PhotoPanel::Side::Back, *this);
    connect(m_front, &PhotoPanel::hint, this, &TfrmCartoline::setStatus);
    connect(m_back, &PhotoPanel::hint, this, &TfrmCartoline::setStatus);
    new kit::Shape(pan, QStringLiteral("shpSfondo"), {452, 86, 520, 542}, white);
    kit::place<TfrmCartoline>(this, pan, QStringLiteral("editor"),
                              {
                                  {"icoInVendita", QRect(830, 595, 24, 24), "invendita"},
                                  {"bkgNomeArchivio", QRect(462, 96, 500, 22), "banner"}, // the archive banner
                              });
    m_lblNome =
        kit::label(pan, QStringLiteral("lblNome"), QRect(462, 96, 500, 22), QStringLiteral("NOME ARCHIVIO FIGURINE"),
                   kit::pixelFont(QStringLiteral("Verdana"), 13, true), Qt::AlignCenter);
    m_lblNome->setStyleSheet(QStringLiteral("color: #FFFF00;"));
}

// The twenty edit boxes with their labels, and the for-sale box.
void TfrmCartoline::buildBoxes()
{
    QWidget* pan = panel();
    const QFont boxFont = kit::pixelFont(QStringLiteral("Verdana"), 12, true);
    const QFont labelFont = kit::pixelFont(QStringLiteral("Verdana"), 11, true);
    for (const BoxLayout& entry : kBoxes) {
        const QPoint labelAt = entry.labelAt.isNull() ? QPoint(entry.x, entry.y - 18) : entry.labelAt;
        QLabel* l = kit::label(pan, QString::fromLatin1(entry.labelName), QRect(labelAt, QSize(entry.width, 16)),
                               QString::fromUtf8(entry.labelText), labelFont);
        kit::navy(l);
        if (entry.field == card::Note)
            l->resize(40, 16);

        QLineEdit* b = entry.field == card::Valore ? (m_value = new ValueBox(pan)) : new QLineEdit(pan);
        b->setObjectName(QStringLiteral("txt") + QLatin1String(card::info(entry.field).stem));
        b->setGeometry(entry.x, entry.y, entry.width, 22);
        b->setFont(boxFont);
        b->setAlignment(entry.align | Qt::AlignVCenter);
        b->setMaxLength(card::info(entry.field).capacity);
        kit::applyFieldHighlight(b);
        b->installEventFilter(this);
        m_boxes[entry.field] = b;
    }
    static_assert(std::size(kReturnCycle) == card::kSheetFieldCount);
    for (std::size_t i = 0; i < m_returnRing.size(); ++i)
        m_returnRing[i] = m_boxes[kReturnCycle[i]];

    m_chkInVendita = new QCheckBox(QStringLiteral("In vendita"), pan);
    m_chkInVendita->setObjectName(QStringLiteral("chkInVendita"));
    m_chkInVendita->setGeometry(858, 596, 103, 22);
    m_chkInVendita->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12, true));
    m_chkInVendita->installEventFilter(this);
}

// The card's number, the status line and the editor's state that is not on show.
void TfrmCartoline::buildLabels()
{
    QWidget* pan = panel();
    m_lblPosizione = kit::label(pan, QStringLiteral("lblPosizione"), QRect(613, 34, 45, 24), QString(),
                                kit::pixelFont(QStringLiteral("Verdana"), 14, true), Qt::AlignCenter);
    kit::navy(m_lblPosizione);

    m_panInfo = kit::label(pan, QStringLiteral("panInfo"), QRect(24, 650, 946, 17), kDesignStatus,
                           kit::pixelFont(QStringLiteral("Tahoma"), 12, false));
    m_panInfo->setStyleSheet(QStringLiteral("color: white;"));

    // The editor state that is not on show.
    auto hidden = [pan](const QString& name) {
        QLabel* l = kit::label(pan, name, QRect(0, 0, 200, 16), QString());
        l->hide();
        return l;
    };
    m_lblFile = hidden(QStringLiteral("lblFile"));
    for (int i = 0; i < 3; ++i) {
        m_lblFiles[i] = hidden(QStringLiteral("lblFile%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_lblDescs[i] = hidden(QStringLiteral("lblDesc%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
}

// Moving over the background clears the status line; the background widgets report every
// movement.
void TfrmCartoline::trackBackground()
{
    for (QWidget* w : {static_cast<QWidget*>(this), panel(), static_cast<QWidget*>(m_front->photoBox()),
                       static_cast<QWidget*>(m_back->photoBox()), static_cast<QWidget*>(m_lblNome)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

// Companion windows: a fresh instance per use, owned by the editor, shown modally and
// destroyed when it closes, so each starts from its initial state. Each works on the sheet,
// but for the import window, which needs only the archive.
template <class Window> void TfrmCartoline::openCompanion()
{
    Window window(*this, this);
    tellOpener(window);
    window.exec();
}

template <> void TfrmCartoline::openCompanion<TfrmImportaFoglio>()
{
    TfrmImportaFoglio window(archivePath(), this);
    window.exec();
}

void TfrmCartoline::openHelp()
{
    help_seam::open(this, help::Topic::Editor);
}

// The toolbar, in drawing order: each button's name, place, picture, what a click does (the
// editor's own commands, or a companion window to open) and its hint.
void TfrmCartoline::buildToolbar()
{
    using E = TfrmCartoline;
    kit::place<TfrmCartoline>(
        this, panel(), QStringLiteral("editor"),
        {
            {"cmdNuovo", QRect(24, 26, 37, 39), "nuovo", &E::cmdNuovoClick,
             "Prepara la schermata per l'inserimento di una nuova scheda."},
            {"cmdSalva", QRect(64, 26, 37, 39), "salva", &E::cmdSalvaClick, "Salva la scheda in archivio."},
            {"cmdElimina", QRect(104, 26, 37, 39), "elimina", &E::cmdEliminaClick,
             "Elimina dall'archivio la scheda mostrata."},
            {"cmdTrova", QRect(144, 26, 37, 39), "trova", &E::openCompanion<TfrmTrovaCartoline>,
             "Trova schede in archivio."},
            {"cmdCercaDisponibili", QRect(184, 26, 37, 39), "cercadisponibili", &E::openCompanion<TfrmInVendita>,
             "Visualizza il riepilogo delle figurine in vendita."},
            {"cmdCollezione", QRect(224, 26, 37, 39), "collezione", &E::openCompanion<TfrmCollezione>,
             "Statistiche, mancolista, doppie e scambi dell'archivio."},
            {"cmdFile", QRect(280, 28, 108, 32), "file", &E::openCompanion<TfrmAllegaCartella>,
             "Allega file alla scheda corrente."},
            {"cmdAnteprima", QRect(407, 26, 37, 39), "anteprima", &E::openCompanion<TfrmAnteprimaCartolina>,
             "Visualizza l'anteprima di stampa della scheda corrente."},
            {"cmdStampa", QRect(448, 28, 68, 32), "stampa", &E::openCompanion<TfrmStampaCartolina>,
             "Stampa la scheda corrente."},
            {"cmdPrimo", QRect(536, 26, 37, 39), "primo", &E::cmdPrimoClick, "Visualizza la prima scheda in archivio."},
            {"cmdIndietro", QRect(578, 26, 37, 39), "indietro", &E::cmdIndietroClick,
             "Visualizza la scheda precedente in archivio."},
            {"cmdAvanti", QRect(658, 26, 37, 39), "avanti", &E::cmdAvantiClick,
             "Visualizza la scheda successiva in archivio."},
            {"cmdUltimo", QRect(700, 26, 37, 39), "ultimo", &E::cmdUltimoClick,
             "Visualizza l'ultima scheda in archivio."},
            {"cmdEsporta", QRect(755, 26, 37, 39), "esporta", &E::openCompanion<TfrmExpCartoline>,
             "Esporta l'archivio in un file di Excel."},
            {"cmdImporta", QRect(795, 26, 37, 39), "importa", &E::openCompanion<TfrmImportaFoglio>,
             "Importa schede da un foglio di calcolo (.xlsx, .ods, .csv)."},
            {"cmdSlideShow", QRect(835, 26, 37, 39), "slideshow", &E::openCompanion<TfrmSlideshow_Euro_01>,
             "Esegui lo slide show delle figurine in archivio."},
            {"cmdGuida", QRect(892, 26, 37, 39), "guida", &E::openHelp,
             "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", QRect(933, 26, 37, 39), "esci", &E::cmdEsciClick, "Esci da questa schermata."},
        },
        &TfrmCartoline::setStatus);
}

void TfrmCartoline::setArchive(const QString& path, const QString& name)
{
    m_lblFile->setText(path);
    m_lblNome->setText(name);
}

void TfrmCartoline::clearSheet()
{
    m_value->resetLength();
    for (QLineEdit* b : m_boxes)
        b->clear();
    m_value->setText(QStringLiteral("0,00"));
    m_chkInVendita->setChecked(false);
    for (int i = 0; i < 3; ++i) {
        m_lblFiles[i]->clear();
        m_lblDescs[i]->clear();
    }
    m_front->showPlaceholder();
    m_back->showPlaceholder();
    setPosition(QString());
    box(card::Denominazione)->setFocus();
    rememberSheet();
}

void TfrmCartoline::rememberSheet()
{
    m_savedRecord = sheetRecord();
    m_savedFront = m_front->image().cacheKey();
    m_savedBack = m_back->image().cacheKey();
}

// The value box counts by its amount: "12,5" shown and "12,50" after leaving the box are
// the same value.
bool TfrmCartoline::sheetChanged() const
{
    card::CardRecord now = sheetRecord();
    card::CardRecord then = m_savedRecord;
    now[card::Valore] = normaliseValue(now[card::Valore]);
    then[card::Valore] = normaliseValue(then[card::Valore]);
    return now != then || m_front->image().cacheKey() != m_savedFront || m_back->image().cacheKey() != m_savedBack;
}

TfrmCartoline::Leaving TfrmCartoline::askToLeaveSheet()
{
    if (!sheetChanged())
        return Leaving::GoOn;
    switch (notices::askOrCancel(this, kUnsaved)) {
    case notices::Answer::Yes:
        return save() ? Leaving::Saved : Leaving::Stay;
    case notices::Answer::No:
        return Leaving::GoOn;
    default:
        return Leaving::Stay;
    }
}

bool TfrmCartoline::mayReplaceCard()
{
    return askToLeaveSheet() != Leaving::Stay;
}

// --- CardSheet ------------------------------------------------------------------------

QString TfrmCartoline::archivePath() const
{
    return text::trimmed(m_lblFile->text());
}

QString TfrmCartoline::archiveName() const
{
    return text::trimmed(m_lblNome->text());
}

QString TfrmCartoline::position() const
{
    return text::trimmed(m_lblPosizione->text());
}

QLabel* TfrmCartoline::attachmentLabel(Field f) const
{
    return f >= card::Desc01 ? m_lblDescs[f - card::Desc01] : m_lblFiles[f - card::File01];
}

card::CardRecord TfrmCartoline::sheetRecord() const
{
    card::CardRecord texts;
    for (int f = 0; f < card::kSheetFieldCount; ++f)
        texts.values[f] = m_boxes[f]->text();
    for (int f = card::File01; f <= card::Desc03; ++f)
        texts.values[f] = attachmentLabel(Field(f))->text();
    return save_rules::sheetRecord(texts, m_chkInVendita->isChecked());
}

void TfrmCartoline::showCard(const card::CardRecord& record, int position)
{
    m_value->resetLength();
    for (int f = 0; f < card::kSheetFieldCount; ++f) {
        m_boxes[f]->setText(text::trimmed(record.values[f]));
        m_boxes[f]->setCursorPosition(0); // a long text shows its start, not its end
    }
    // Only "No" clears the box: the for-sale list counts any other flag, an empty one
    // included, as for sale, and the box never keeps the previous card's state.
    m_chkInVendita->setChecked(text::trimmed(record[card::InVendita]) != card::forSaleNo());
    for (int f = card::File01; f <= card::Desc03; ++f)
        attachmentLabel(Field(f))->setText(text::trimmed(record.values[f]));
    setPosition(QString::number(position));
    m_shownRecord = record;
    loadCardPhotos();
    rememberSheet();
}

QImage TfrmCartoline::frontPhoto() const
{
    return m_front->image();
}

QImage TfrmCartoline::backPhoto() const
{
    return m_back->image();
}

void TfrmCartoline::setFrontPhoto(const QImage& image)
{
    m_front->setImage(image);
}

void TfrmCartoline::setBackPhoto(const QImage& image)
{
    m_back->setImage(image);
}

QString TfrmCartoline::attachmentFile(int i) const
{
    return text::trimmed(m_lblFiles.at(i)->text());
}

QString TfrmCartoline::attachmentDescription(int i) const
{
    return text::trimmed(m_lblDescs.at(i)->text());
}

void TfrmCartoline::setAttachment(int i, const QString& file, const QString& description)
{
    m_lblFiles.at(i)->setText(file);
    m_lblDescs.at(i)->setText(description);
}

// Front and back are loaded each on its own: a side whose file is missing or unreadable
// shows its placeholder, and the other side still shows its photo.
void TfrmCartoline::loadCardPhotos()
{
    const photo_files::Loaded loaded = photo_files::load(archiveName(), position());
    m_front->showPhoto(loaded.front);
    m_back->showPhoto(loaded.back);
}

// --- Window life ----------------------------------------------------------------------

void TfrmCartoline::showEvent(QShowEvent* event)
{
    kit::FormWindow::showEvent(event);
    if (!event->spontaneous())
        clearSheet();
}

void TfrmCartoline::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (isVisible())
        cmdEsciClick();
}

void TfrmCartoline::cmdEsciClick()
{
    if (mayReplaceCard())
        m_flow.showStartScreen(*this);
}

void TfrmCartoline::cmdNuovoClick()
{
    if (mayReplaceCard())
        clearSheet();
}

bool TfrmCartoline::startNewCard(card::Field field, const QString& text)
{
    if (!mayReplaceCard())
        return false;
    clearSheet();
    // Written after the sheet is remembered as empty: the field counts as a change, so the
    // collector is asked before a sheet that holds it is replaced.
    box(field)->setText(text);
    return true;
}

void TfrmCartoline::btnFocusClick()
{
    box(card::Denominazione)->setText(text::trimmed(box(card::Denominazione)->text()));
}

// --- Status line ----------------------------------------------------------------------

void TfrmCartoline::setStatus(const QString& text)
{
    m_panInfo->setText(text);
}

bool TfrmCartoline::isBackground(QWidget* w) const
{
    return w == nullptr || w == this || w == panel() || w == m_front->photoBox() || w == m_back->photoBox() ||
           w == m_lblNome;
}

// Movements over controls that do not follow the pointer reach here through their parents:
// only the background itself clears the status line.
void TfrmCartoline::clearStatusOverBackground(QObject* watched, const QMouseEvent* event)
{
    if (!watched->isWidgetType() || !isBackground(static_cast<QWidget*>(watched)))
        return;
    const QPoint inPanel = panel()->mapFromGlobal(event->globalPosition().toPoint());
    QWidget* under = nullptr; // outside the panel: the window itself
    if (panel()->rect().contains(inPanel)) {
        under = panel()->childAt(inPanel);
        if (!under)
            under = panel();
    }
    if (isBackground(under))
        setStatus(QString());
}

bool TfrmCartoline::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == m_chkInVendita)
            setStatus(QStringLiteral("Spunta questa casella per annotare che la figurina \u00E8 in vendita."));
        break;
    case QEvent::MouseMove:
        clearStatusOverBackground(watched, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::KeyPress:
        // Return moves on to the next box and selects its text, as Tab does, so typing
        // replaces it (the value box's "0,00" is not extended into "0,0012"). The value box
        // finishes its amount first, as leaving it does: also when the window is not active
        // and no focus event comes.
        if (watched == m_value && kit::isEnter(static_cast<QKeyEvent*>(event)->key()))
            m_value->finish();
        if (kit::returnMovesOn(watched, event, m_returnRing, kit::OnArrival::SelectText))
            return true;
        break;
    default:
        break;
    }
    return kit::FormWindow::eventFilter(watched, event);
}

// --- Navigation -----------------------------------------------------------------------

void TfrmCartoline::cmdPrimoClick()
{
    move(card_navigation::Move::First);
}

void TfrmCartoline::cmdIndietroClick()
{
    move(card_navigation::Move::Previous);
}

void TfrmCartoline::cmdAvantiClick()
{
    move(card_navigation::Move::Next);
}

void TfrmCartoline::cmdUltimoClick()
{
    move(card_navigation::Move::Last);
}

// The card's number on the sheet: 0 for a new card.
int TfrmCartoline::shownNumber() const
{
    return position().isEmpty() ? 0 : position().toInt();
}

// Each press opens the archive, reads at most one card and closes it again before the
// sheet changes, so an access failure leaves the sheet as it was.
void TfrmCartoline::move(card_navigation::Move where)
{
    card_navigation::Destination to;
    card::CardRecord record;
    try {
        CardArchive archive(archivePath());
        to = card_navigation::destination(where, shownNumber(), archive.count());
        if (to.position != 0)
            record = archive.read(to.position);
        archive.close();
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return;
    }
    if (to.emptyAlbum) {
        notices::emptyArchive(this);
        return;
    }
    if (to.position == 0)
        return;
    switch (askToLeaveSheet()) {
    case Leaving::Stay:
        return;
    case Leaving::Saved:
        // Saving can add the card to the archive: the move is worked out again from there.
        move(where);
        return;
    case Leaving::GoOn:
        showCard(record, to.position);
        return;
    }
}

// --- Saving ---------------------------------------------------------------------------

bool TfrmCartoline::requiredFieldsFilled()
{
    for (const save_rules::RequiredField& r : save_rules::requiredFields()) {
        if (text::trimmed(box(r.field)->text()).isEmpty()) {
            notices::warning(this, r.warning());
            box(r.field)->setFocus();
            return false;
        }
    }
    return true;
}

// Letters the archive cannot hold are shown as they will be stored, field by field, before
// anything is written; agreeing puts the stored texts on the sheet.
bool TfrmCartoline::lettersAccepted()
{
    const std::vector<save_rules::Substitution> changed = save_rules::letterSubstitutions(sheetRecord());
    if (changed.empty())
        return true;
    QStringList lines;
    for (const save_rules::Substitution& s : changed)
        lines.append(fieldLabel(s.field) + QStringLiteral(": ") + s.stored);
    const QString question =
        kLettersIntro + QStringLiteral("\n\n") + lines.join(u'\n') + QStringLiteral("\n\n") + kLettersQuestion;
    if (notices::ask(this, question) != notices::Answer::Yes)
        return false;
    for (const save_rules::Substitution& s : changed) {
        if (s.field < card::kSheetFieldCount) {
            box(s.field)->setText(s.stored);
            box(s.field)->setCursorPosition(0);
        } else {
            attachmentLabel(s.field)->setText(s.stored);
        }
    }
    return true;
}

// The label of a field as the collector sees it, without its colon.
QString TfrmCartoline::fieldLabel(Field f) const
{
    if (f >= card::Desc01)
        return TfrmAllegaCartella::descriptionLabel(f - card::Desc01);
    if (f >= card::File01)
        return TfrmAllegaCartella::nameLabel(f - card::File01);
    for (const BoxLayout& entry : kBoxes) {
        if (entry.field == f) {
            const QString label = QString::fromUtf8(entry.labelText);
            return label.left(label.lastIndexOf(u':'));
        }
    }
    return QString::fromLatin1(card::info(f).stem);
}

void TfrmCartoline::cmdSalvaClick()
{
    save();
}

bool TfrmCartoline::save()
{
    return save(Overwrite::Ask);
}

// The box being edited finishes first: the value box normalises its text on leaving. Qt
// sends no focus events to a window that is not active, so the value box is also finished
// here directly (normalising twice gives the same text).
void TfrmCartoline::finishEditing()
{
    const bool leavingValue = focusWidget() == m_value;
    m_btnFocus->setFocus();
    if (leavingValue)
        m_value->finish();
}

// The copy taken before a change: true when it was written, or the album had nothing to keep.
// Otherwise the collector is told why the change does not start.
bool TfrmCartoline::copyTaken(const album_copies::Taken& copy)
{
    return !notices::saidCopyNotTaken(this, copy);
}

bool TfrmCartoline::save(Overwrite overwrite)
{
    finishEditing();
    if (!requiredFieldsFilled() || !lettersAccepted())
        return false;
    // The first save of the day on an album leaves a copy of it first; without the copy nothing
    // is saved.
    if (!copyTaken(album_copies::beforeFirstSaveOfDay(archivePath())))
        return false;
    const int shown = shownNumber();
    SheetWrite written;
    try {
        written = writeSheet(overwrite, shown);
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return false;
    }
    if (written.outcome == SheetWrite::Outcome::Conflict)
        return resolveConflict(shown, written.storedNow);
    reportPhotos(written.photos);
    rememberSheet();
    notices::information(this, written.outcome == SheetWrite::Outcome::Rewritten ? kRewritten : kInserted);
    return true;
}

// A shown card is rewritten only while the archive still holds at its number the card the
// sheet was filled from: another workstation may have changed it, or deleted cards before it
// so that another card took its number. That is checked under the writers' lock, and the
// photos are written under it too, so no deletion moves the numbers meanwhile. Cards appended
// elsewhere change nothing. Throws ArchiveError.
TfrmCartoline::SheetWrite TfrmCartoline::writeSheet(Overwrite overwrite, int shown)
{
    SheetWrite written;
    CardArchive archive(archivePath(), CardArchive::Mode::ForWriting);
    const card::CardRecord record = sheetRecord();
    const bool stored = shown >= 1 && shown <= archive.count();
    if (stored)
        written.storedNow = archive.read(shown);
    if (shown != 0 && overwrite == Overwrite::Ask && (!stored || *written.storedNow != m_shownRecord)) {
        written.outcome = SheetWrite::Outcome::Conflict;
        archive.close();
        return written;
    }
    int p = 0;
    if (stored && overwrite != Overwrite::Append) {
        archive.rewrite(shown, record);
        p = shown;
        written.outcome = SheetWrite::Outcome::Rewritten;
    } else {
        p = archive.append(record);
    }
    setPosition(QString::number(p));
    m_shownRecord = archive.read(p);
    written.photos = writeCardPhotos();
    archive.close();
    return written;
}

// Nothing is written yet: the collector chooses, knowing what the number holds now.
bool TfrmCartoline::resolveConflict(int shown, const std::optional<card::CardRecord>& storedNow)
{
    if (!storedNow) {
        if (notices::ask(this, kGoneBeforeSave.arg(shown)) == notices::Answer::Yes)
            return save(Overwrite::Append);
        return false;
    }
    const card::CardRecord& now = *storedNow;
    switch (notices::askOrCancel(this, kChangedBeforeSave.arg(shown).arg(text::trimmed(now[card::Denominazione]),
                                                                         text::trimmed(now[card::Tipologia])))) {
    case notices::Answer::Yes:
        return save(Overwrite::Replace);
    case notices::Answer::No:
        return save(Overwrite::Append);
    default:
        return false;
    }
}

void TfrmCartoline::setPosition(const QString& number)
{
    m_lblPosizione->setText(number);
    if (QWidget* elimina = findChild<QWidget*>(QStringLiteral("cmdElimina")))
        elimina->setEnabled(!number.isEmpty());
}

// Asks before the card on the sheet leaves the archive, then deletes it with its photos: the
// later cards move up one number, and the sheet shows the card that took its number (or the
// one before it, or an empty sheet when none is left). A changed sheet is offered for saving
// first.
void TfrmCartoline::cmdEliminaClick()
{
    if (position().isEmpty() || askToLeaveSheet() == Leaving::Stay)
        return;
    const int p = position().toInt();
    if (notices::askDefaultNo(this, card_deletion::question({{p, m_shownRecord}})) != notices::Answer::Yes)
        return;
    // A copy of the album first, with the photos the deletion moves or deletes; without it
    // nothing is deleted. The collection window can then take the deletion back.
    const album_copies::Taken copy = album_copies::take(archivePath(), album_copies::Operation::Deletion, p);
    if (!copyTaken(copy))
        return;
    const std::optional<card_deletion::Result> result = deleteShownCard(p);
    if (!result)
        return;
    attachment_folder::removeUnnamedCopies(QFileInfo(archivePath()).absolutePath(), result->attachmentNames);
    if (!copy.path.isEmpty())
        last_operation::record(archivePath(), copy.path, album_copies::word(album_copies::Operation::Deletion), 1);
    if (showAfterDeletion(card_navigation::afterDeletion(p, result->after)))
        notices::information(this, kDeleted.arg(p));
}

// Deletes the card at `p` as the sheet shows it. When the number holds another card now (or
// this one changed), that card is deleted only when the collector agrees, and only as it
// stands now. Nothing, the collector told why, when no card was deleted.
std::optional<card_deletion::Result> TfrmCartoline::deleteShownCard(int p)
{
    try {
        card_deletion::Result result = card_deletion::deleteCards(archivePath(), {p}, {{p, m_shownRecord}});
        if (result.deleted)
            return result;
        if (!result.storedNow) {
            notices::information(this, kGoneBeforeDelete.arg(p));
            return std::nullopt;
        }
        const card::CardRecord now = *result.storedNow;
        if (notices::askDefaultNo(this, kChangedBeforeDelete.arg(p).arg(text::trimmed(now[card::Denominazione]),
                                                                        text::trimmed(now[card::Tipologia]))) !=
            notices::Answer::Yes)
            return std::nullopt;
        result = card_deletion::deleteCards(archivePath(), {p}, {{p, now}});
        if (!result.deleted) {
            notices::information(this, kNothingDeleted);
            return std::nullopt;
        }
        return result;
    } catch (const deletion_journal::PhotoError& e) {
        notices::error(this, kPhotoNotMoved.arg(QFileInfo(e.path()).fileName()));
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
    }
    return std::nullopt;
}

// After a deletion the sheet shows the card at `next`, or an empty sheet for 0. False, the
// sheet emptied, when that card cannot be read.
bool TfrmCartoline::showAfterDeletion(int next)
{
    card::CardRecord record;
    try {
        if (next > 0) {
            CardArchive archive(archivePath());
            record = archive.read(next);
            archive.close();
        }
    } catch (const ArchiveError&) {
        clearSheet();
        notices::accessFailure(this);
        return false;
    }
    if (next > 0)
        showCard(record, next);
    else
        clearSheet();
    return true;
}

// Writes both photo files of the card on the sheet. The panels keep their pictures when a
// file cannot be written.
photo_files::WriteResult TfrmCartoline::writeCardPhotos()
{
    return photo_files::write(archiveName(), position(), m_front->photoBox()->photo(), m_back->photoBox()->photo());
}

// Tells the collector which photos were not saved.
void TfrmCartoline::reportPhotos(const photo_files::WriteResult& result)
{
    if (result.ok())
        return;
    const QString name = archiveName();
    const QString pos = position();
    const QString front = QFileInfo(photo_files::frontPath(name, pos)).fileName();
    const QString back = QFileInfo(photo_files::backPath(name, pos)).fileName();
    QString text;
    if (!result.front && !result.back)
        text = QStringLiteral("Attenzione: le foto del fronte e del retro non sono state salvate nei file \"%1\" e "
                              "\"%2\".")
                   .arg(front, back);
    else if (!result.front)
        text = QStringLiteral("Attenzione: la foto del fronte non \u00E8 stata salvata nel file \"%1\".").arg(front);
    else
        text = QStringLiteral("Attenzione: la foto del retro non \u00E8 stata salvata nel file \"%1\".").arg(back);
    text += QStringLiteral("\n\nAccertarsi di possedere i privilegi di scrittura nella cartella Foto_Figurine.");
    notices::warning(this, text);
}
